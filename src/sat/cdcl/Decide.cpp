// The choice of decisions.

#include "sat/cdcl/Solver.h"

namespace skeinwalk {

// Multiplies the state and reduces it modulo `kModulus`, in doubles. From a state below the
// modulus the product stays under 2^53, so it is exact, and the quotient fits an int. The result
// is below 1.
double Solver::nextRandom() {
  constexpr double kModulus = 2147483647;
  random_state *= 1389796;
  random_state -= static_cast<int>(random_state / kModulus) * kModulus;
  return random_state / kModulus;
}

void Solver::bumpVariable(int var) {
  activity[var] += variable_increment;
  if (activity[var] > 1e100) {
    // Activities, heap keys and the increment shrink by one factor, so the order of the variables
    // and the weight of later bumps stay as they were.
    for (double& each : activity) each *= 1e-100;
    decision_heap.scale(1e-100);
    variable_increment *= 1e-100;
  }
  if (decision_heap.inHeap(var)) decision_heap.increase(var, activity[var]);
}

Lit Solver::pickBranchLit(SignMode mode, double random_freq) {
  int next = -1;
  const auto found = [&] { return next != -1 && isOpenDecision(next); };
  if (nextRandom() < random_freq && !decision_heap.empty()) {
    // The pick may be assigned already; the loop below then falls back to the heap's order.
    next = decision_heap[static_cast<int>(decision_heap.size() * nextRandom())];
    if (found()) ++random_decision_count;
  }
  while (!found() && !decision_heap.empty()) next = decision_heap.removeFirst();

  ensure(mode >= kPositive && mode <= kRandomSign, "false");
  const bool negated = mode == kRandomSign ? nextRandom() >= 0.5 : mode == kNegative;
  if (!found()) return lit_Undef;
  return Lit(next, mode == kByPolarity ? polarity[next] != 0 : negated);
}

Lit Solver::pickVarValueOrdering() {
  for (const int var : static_order) {
    // The negated literal: a variable of the static order is tried false first.
    if (assignment[var] == l_Undef) return Lit(var, true);
  }
  return pickBranchLit(sign_mode, random_decision_freq);
}

}  // namespace skeinwalk
