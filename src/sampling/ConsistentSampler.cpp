/*
 * Decides which values can be extended to a consistent sample, asking the cache first and the
 * solver only when the cache does not know. Each answer goes into the cache, so the same question
 * after the same choices need not be solved again.
 */
#include "sampling/ConsistentSampler.h"

namespace skeinwalk {

std::optional<int> ConsistentSampler::testCheaply(int var, Row& row) {
  for (int value = 0; value < isize(row); ++value) {
    if (row[value].isZero()) {
      store().AddNoGood(var, value);
    } else if (store().check(var, value, false) == DONTKNOW) {
      // A test that runs out of restarts records nothing, and the value stays undecided. Refuted
      // values keep their entry in the row; `confirm` turns them down if they are drawn.
      const lbool answer = solver_.test(gm_.literalOf(var, value), max_restarts_);
      if (answer == l_True) store().AddGood(var, value);
      if (answer == l_False) store().AddNoGood(var, value);
    }
  }
  return std::nullopt;
}

bool ConsistentSampler::confirm(int var, int value) {
  return isConsistent(var, value, gm_.literalOf(var, value), store(), solver_);
}

bool isConsistent(int var, int value, Lit literal, ORStore& store, PrefixSolver& solver) {
  const ORSTORENODE_VAL known = store.check(var, value, false);
  const lbool status = known == DONTKNOW ? solver.test(literal, PrefixSolver::kNoLimit)
                                         : (known == CONSISTENT ? l_True : l_False);
  // Must return before the cache is touched, or an unfinished test would be stored as a
  // refutation.
  if (status == l_Undef) return false;
  const bool consistent = status == l_True;
  if (consistent) {
    store.AddAssignment(var, value);
  } else {
    store.AddNoGood(var, value);
  }
  return consistent;
}

}  // namespace skeinwalk
