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
  const lbool* const values = literal_values.data();
  for (const Watcher& binary : watches[p.toInt()].binary) {
    const lbool other = values[binary.blocker.toInt()];
    if (other == l_True) continue;
    if (other == l_False) return binary.clause;
    uncheckedEnqueue(binary.blocker, binary.clause);
  }
  return kNoClause;
}

namespace {

/// The first literal from `from` on that is not false, or `end`.
Lit* firstNotFalse(const lbool* values, Lit* from, const Lit* end) {
  while (from != end && values[from->toInt()] == l_False) ++from;
  return from;
}

/// Moves the watchers `from .. end` down to `to`, which does not come after `from`, and gives their new end.
Watcher* keepRest(const Watcher* from, const Watcher* end, Watcher* to) {
  while (from != end) *to++ = *from++;
  return to;
}

}  // namespace

/// Visits the clauses that watch the negation of `p`, which has just become false: first the two-literal
/// ones, which live in their watch lists, then the longer ones, each of which is read only when its blocker
/// does not already satisfy it. Gives a clause that is falsified.
///
/// In a clause that is read, the false watch becomes its second literal. The literals after the watched two
/// are searched for one that is not false. A true one satisfies the clause for as long as the false watch
/// stays false, as it was assigned no later: it becomes the blocker, and the clause stays where it is. Any
/// other takes the place of the false watch, and the clause moves to that literal's list.
CRef Solver::visitWatches(Lit p) {
  if (const CRef falsified = visitBinaryWatches(p); falsified != kNoClause) return falsified;
  const lbool* const values = literal_values.data();
  const auto value = [values](Lit literal) { return values[literal.toInt()]; };

  vec<Watcher>& list = watches[p.toInt()].longer;
  const Lit false_lit = ~p;
  Watcher* kept = list.data();
  Watcher* const end = kept + list.size();
  CRef falsified = kNoClause;
  for (Watcher* next = kept; next != end;) {
    const Watcher watcher = *next++;
    if (value(watcher.blocker) == l_True) {
      *kept++ = watcher;
      continue;
    }
    Clause& clause = arena[watcher.clause];
    Lit* const literals = clause.begin();
    const Lit first = literals[0] == false_lit ? literals[1] : literals[0];
    literals[0] = first;
    literals[1] = false_lit;
    if (first != watcher.blocker && value(first) == l_True) {
      *kept++ = {watcher.clause, first};
      continue;
    }

    Lit* const last = clause.end();
    Lit* const other = firstNotFalse(values, literals + 2, last);
    if (other != last) {
      if (value(*other) == l_True) {
        *kept++ = {watcher.clause, *other};
      } else {
        literals[1] = *other;
        *other = false_lit;
        watches[(~literals[1]).toInt()].longer.push({watcher.clause, first});
      }
      continue;
    }

    *kept++ = {watcher.clause, first};
    if (value(first) == l_False) {
      falsified = watcher.clause;
      kept = keepRest(next, end, kept);
      next = end;
    } else {
      uncheckedEnqueue(first, watcher.clause);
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
    if (!decision_heap.inHeap(var) && decision_flags[var] != 0) decision_heap.insert(var, activity[var]);
  }
  trail.shrinkTo(propagation_head);
  level_starts.shrinkTo(target_level);
}

}  // namespace skeinwalk
