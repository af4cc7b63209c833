/*
 * Couples cutset sampling to a CDCL solver for models whose variables all have two values. The
 * assumptions hold one literal for each value accepted so far; a test pushes the candidate's
 * literal, solves under that prefix and pops it again. Answers go into the `ORStore`, whose cursor
 * must stand at the variable under test. The two samplers differ in what they do before a draw:
 * one clamps the row, the other collects the literals that the solver found to be implied and
 * takes such values without drawing.
 */
#include "sampling/FormulaSampler.h"

#include "inference/BESAT.h"
#include "sat/cdcl/Dimacs.h"

namespace skeinwalk {
namespace {

/// The prefix is consistent, so if one value is not, the other one is.
void recordRefutation(ORStore& store, int var, int value) {
  // Neither call moves the cursor, so both write to the same block of the cache.
  store.AddNoGood(var, value);
  store.AddGood(var, 1 - value);
}

}  // namespace

void loadFormula(const std::string& cnf_file, const GM& gm, Solver& solver) {
  requireTwoValues(gm.variables);
  loadDimacs(cnf_file, solver);
  if (solver.variableCount() > isize(gm.variables)) {
    fatal(cnf_file + ": the formula has more variables than the model");
  }
  // A formula may use fewer variables than the model. The solver still needs one for each, since
  // any model variable can turn up in an assumption.
  solver.growVariablesTo(isize(gm.variables));
}

bool isConsistentSAT(int var, int value, const vec<Lit>& lits, ORStore& store, Solver& solver) {
  constexpr int kRestarts = 50;
  const ORSTORENODE_VAL known = store.check(var, value, false);
  if (known == INCONSISTENT) {
    // Refutations are stored in pairs, so a value marked inconsistent must have a partner marked
    // consistent.
    ensure(store.check(var, 1 - value, false) == CONSISTENT,
           "store.check(var,other_value,false)==CONSISTENT");
    return false;
  }
  // A value already known to be consistent skips the solver, but still goes through
  // `AddAssignment`, because the cursor has to move below it.
  const bool consistent = known == CONSISTENT || solver.solve(kRestarts, lits) == l_True;
  if (consistent) {
    store.AddAssignment(var, value);
  } else {
    recordRefutation(store, var, value);
  }
  return consistent;
}

FormulaSampler::FormulaSampler(GM& gm, JG& jg, const std::string& cnf_file, int p,
                               const std::vector<int>& order, std::vector<int>& sampled, int restarts)
    : CutsetSampler(gm, jg, p, order, sampled, COS_SAMPLER), restarts_(restarts) {
  loadFormula(cnf_file, gm, solver_);
}

lbool FormulaSampler::fillCache(int var, int value) {
  // The early return keeps callers from reading implied literals that belong to an earlier solve.
  if (store().check(var, value, false) != DONTKNOW) return l_Undef;
  assumptions_.push(literalOfValue(var, value));
  const lbool answer = solver_.solve(restarts_, assumptions_);
  assumptions_.pop();
  // An answer of `l_Undef` writes nothing, so the value stays undecided in the cache.
  if (answer == l_True) store().AddGood(var, value);
  if (answer == l_False) recordRefutation(store(), var, value);
  return answer;
}

bool FormulaSampler::confirm(int var, int value) {
  assumptions_.push(literalOfValue(var, value));
  const bool consistent = isConsistentSAT(var, value, assumptions_, store(), solver_);
  assumptions_.pop();
  return consistent;
}

std::optional<int> ClampedSampler::testCheaply(int var, Row& row) {
  for (const int value : {0, 1}) {
    // If value 0 is refuted, value 1 is recorded as good at once, and the second pass makes no
    // solver call.
    fillCache(var, value);
    // Entries 0.98 and 0.02 become 0.9 and 0.1. Two entries that sum to one still do so after
    // clamping, as the range is symmetric about one half.
    row[value] = entryOfGood(row[value]);
  }
  return std::nullopt;
}

Double ClampedSampler::entryOfGood(const Double& entry) const {
  return Double(std::clamp(entry.value, 0.1L, 0.9L));
}

void SolutionSampler::beginSample() {
  FormulaSampler::beginSample();
  implied_assignments_.clear();
}

std::optional<int> SolutionSampler::testCheaply(int var, Row& /*row*/) {
  // Sets left from the previous variable would otherwise be merged by `accept`, as when this
  // variable's values come from the cache.
  implied_with_value_ = {};
  for (const int value : {0, 1}) {
    if (!implied_assignments_.contains(literalOfValue(var, value))) continue;
    // The literal follows from the accepted prefix, so the opposite value is refuted without a
    // solver call, and this also marks `value` as good.
    recordRefutation(store(), var, 1 - value);
    return value;
  }
  for (const int value : {0, 1}) {
    if (fillCache(var, value) == l_True) implied_with_value_[value] = solver_.implied_literals;
  }
  return std::nullopt;
}

void SolutionSampler::accept(int var, int value) {
  FormulaSampler::accept(var, value);
  // Only the literals implied by the value actually taken hold for the rest of the sample; those
  // of the other value are dropped at the next test.
  implied_assignments_.merge(implied_with_value_[value]);
}

void SolutionSampler::assignImplied() const {
  for (const Lit literal : implied_assignments_) gm_.variables[literal.var()]->assign(literal.sign() ? 0 : 1);
}

}  // namespace skeinwalk
