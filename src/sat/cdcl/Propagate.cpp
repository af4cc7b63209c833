// The trail: assigning, unit propagation over two watched literals, and backtracking.

#include "sat/cdcl/Solver.h"

namespace skeinwalk {

void Solver::uncheckedEnqueue(Lit p, Clause* from) {
  ensure(value(p) == l_Undef, "value(p) == l_Undef");
  assignment[p.var()] = lbool(!p.sign());
  level[p.var()] = decisionLevel();
  reason[p.var()] = from;
  trail.push(p);
}

Clause* Solver::propagate() {
  const int first = propagation_head;
  Clause* falsified = nullptr;
  while (falsified == nullptr && propagation_head < trail.size()) {
    falsified = visitWatches(trail[propagation_head++]);
  }
  propagation_count += propagation_head - first;
  simplify_budget -= propagation_head - first;
  propagation_head = trail.size();
  return falsified;
}

/// Visits the clauses that watch the negation of `p`, which has just become false. Gives one that is
/// falsified.
Clause* Solver::visitWatches(Lit p) {
  vec<Clause*>& list = watches[p.toInt()];
  Clause* falsified = nullptr;
  auto kept = list.begin();
  for (Clause* const watcher : list) {
    if (falsified == nullptr) {
      Clause& clause = *watcher;
      if (clause[0] == ~p) std::swap(clause[0], clause[1]);
      if (const lbool other = value(clause[0]); other != l_True) {
        if (moveWatch(clause)) continue;
        if (other == l_False) {
          falsified = watcher;
        } else {
          uncheckedEnqueue(clause[0], watcher);
        }
      }
    }
    *kept++ = watcher;
  }
  list.shrink(static_cast<int>(list.end() - kept));
  return falsified;
}

/// Replaces the false second literal by a later one that is not false, if there is one.
bool Solver::moveWatch(Clause& clause) {
  for (int k = 2; k < clause.size(); ++k) {
    if (value(clause[k]) == l_False) continue;
    std::swap(clause[1], clause[k]);
    watches[(~clause[1]).toInt()].push(&clause);
    return true;
  }
  return false;
}

void Solver::cancelUntil(int target_level) {
  if (decisionLevel() <= target_level) return;
  propagation_head = level_starts[target_level];
  for (int i = trail.size() - 1; i >= propagation_head; --i) {
    const int var = trail[i].var();
    assignment[var] = l_Undef;
    if (!decision_heap.inHeap(var) && decision_flags[var] != 0) decision_heap.insert(var);
  }
  trail.shrinkTo(propagation_head);
  level_starts.shrinkTo(target_level);
}

}  // namespace skeinwalk
