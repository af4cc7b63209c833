// The trail: assigning, unit propagation over two watched literals, and backtracking.

#include "sat/cdcl/Solver.h"

namespace skeinwalk {

CRef Solver::propagate() {
  const int first = propagation_head;
  CRef falsified = kNoClause;
  while (falsified == kNoClause && propagation_head < trail.size()) {
    falsified = visitWatches(trail[propagation_head++]);
  }
  propagation_count += propagation_head - first;
  simplify_budget -= propagation_head - first;
  if (falsified != kNoClause) propagation_head = trail.size();
  return falsified;
}

/// The two-literal clauses, which live in their watch lists: gives one that is falsified.
CRef Solver::visitBinaryWatches(Lit p) {
  for (const Watcher& binary : binary_watches[p.toInt()]) {
    const lbool other = literal_values[binary.blocker.toInt()];
    if (other == l_True) continue;
    if (other == l_False) return binary.clause;
    uncheckedEnqueue(binary.blocker, binary.clause);
  }
  return kNoClause;
}

/// Another literal that is not false takes the place of the false one, the clause's second; false when there
/// is none.
bool Solver::watchAnother(Clause& clause, CRef cref, Lit first) {
  Lit* const literals = clause.begin();
  const Lit false_lit = literals[1];
  for (int k = 2; k < clause.size(); ++k) {
    if (literal_values[literals[k].toInt()] == l_False) continue;
    literals[1] = literals[k];
    literals[k] = false_lit;
    watches[(~literals[1]).toInt()].push({cref, first});
    return true;
  }
  return false;
}

/// Visits the clauses that watch the negation of `p`, which has just become false: first the two-literal
/// ones, which live in their watch lists, then the longer ones, each of which is read only when its blocker
/// does not already satisfy it. Gives a clause that is falsified.
CRef Solver::visitWatches(Lit p) {
  if (const CRef falsified = visitBinaryWatches(p); falsified != kNoClause) return falsified;
  const lbool* const values = literal_values.data();
  const auto value = [values](Lit literal) { return values[literal.toInt()]; };

  vec<Watcher>& list = watches[p.toInt()];
  const Lit false_lit = ~p;
  Watcher* kept = list.data();
  Watcher* const end = kept + list.size();
  CRef falsified = kNoClause;
  for (Watcher* next = kept; next != end;) {
    if (value(next->blocker) == l_True) {
      *kept++ = *next++;
      continue;
    }
    const CRef cref = next->clause;
    Clause& clause = arena[cref];
    ++next;
    if (clause[0] == false_lit) {
      clause[0] = clause[1];
      clause[1] = false_lit;
    }
    const Lit first = clause[0];
    const lbool first_value = value(first);
    if (first_value == l_True) {
      *kept++ = {cref, first};
      continue;
    }

    if (watchAnother(clause, cref, first)) continue;

    *kept++ = {cref, first};
    if (first_value == l_False) {
      falsified = cref;
      while (next != end) *kept++ = *next++;
    } else {
      uncheckedEnqueue(first, cref);
    }
  }
  list.shrink(static_cast<int>(end - kept));
  return falsified;
}

void Solver::cancelUntil(int target_level) {
  if (decisionLevel() <= target_level) return;
  propagation_head = level_starts[target_level];
  for (int i = trail.size() - 1; i >= propagation_head; --i) {
    const int var = trail[i].var();
    assignment[var] = l_Undef;
    literal_values[2 * var] = l_Undef;
    literal_values[2 * var + 1] = l_Undef;
    if (!decision_heap.inHeap(var) && decision_flags[var] != 0) decision_heap.insert(var);
  }
  trail.shrinkTo(propagation_head);
  level_starts.shrinkTo(target_level);
}

}  // namespace skeinwalk
