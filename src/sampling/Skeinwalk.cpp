/*
 * Draws full assignments by letting the proposal choose the decisions of a SAT solver, then weighs
 * them. `generate` registers this object with the solver, which asks `getSample` for the next
 * variable to decide until it has a model; `getWeight` then goes through that model again to find
 * the probability of each choice. `sample` repeats this for `computePE` and `computeBeliefs`. The
 * proposal exists only for a satisfiable model, and drawing without one is refused or gives
 * nothing.
 */
#include "sampling/Skeinwalk.h"

#include <ctime>
#include <iostream>

#include "model/Encoding.h"
#include "model/MarginalSums.h"
#include "sat/cdcl/Dimacs.h"

namespace skeinwalk {
namespace {

// The file is read back from disk, so the number of variables is compared with the model's before
// it is used. The wide clauses are added from the model itself, after that check.
void loadScratchFile(Solver& solver, const GM& gm) {
  loadDimacs(satfile, solver);
  if (solver.variableCount() != isize(gm.sat_to_csp_variables)) {
    fatal(std::string(satfile) + ": the file no longer holds this model's encoding");
  }
  addWideClauses(solver, gm);
}

}  // namespace

// Variables are drawn in the reverse of the elimination order, so that those a proposal function
// is conditioned on come first. On an unsatisfiable model `proposal` stays empty, which the other
// methods test.
Skeinwalk::Skeinwalk(GM& gm, JG& jg, const std::vector<int>& elimination_order)
    : gm(gm), order(reversed(elimination_order)) {
  if (prefixSolverFor(gm).isSatisfiable()) proposal.emplace(&gm, &jg, 0, elimination_order, COS_SAMPLER);
  gm.convertToSAT();
}

bool Skeinwalk::isconsistent(GM& gm) {
  gm.convertToSAT();
  Solver solver;
  loadScratchFile(solver, gm);
  return solver.solve();
}

// A value is the position of its true SAT variable: if `var` has the SAT variables 4, 5 and 6 and
// only 5 is true, the result is 1. Fails if none is true, so `var` must be decided already.
int Skeinwalk::trueValue(int var, const vec<lbool>& assignment) const {
  const std::vector<int>& values = gm.csp_to_sat_variables[var];
  const auto found =
      std::ranges::find_if(values, [&](int sat_variable) { return assignment[sat_variable] == l_True; });
  ensure(found != values.end(), "val_set");
  return static_cast<int>(found - values.begin());
}

// Picks the first variable in `order` that still has an open SAT variable, and draws its value
// from the proposal's row. Gives -1 in `var` when nothing is open.
void Skeinwalk::getSample(int& var, bool& sign, const vec<lbool>& assignment) {
  ensure(proposal.has_value(), "the model is consistent");
  const auto isOpen = [&](int sat_variable) { return assignment[sat_variable] == l_Undef; };
  const auto next = std::ranges::find_if(
      order, [&](int x) { return std::ranges::any_of(gm.csp_to_sat_variables[x], isOpen); });
  sign = false;
  var = -1;
  if (next == order.end()) return;

  // The model's variables may still hold values from an earlier call or a branch the solver has
  // left, so the ones that the row depends on are set afresh from `assignment`.
  gm.variables[*next]->unassign();
  for (Variable* given : proposal->sampler->getFunction(*next)->variables()) {
    if (given->id() != *next) given->assign(trueValue(given->id(), assignment));
  }
  std::vector<Double> row;
  proposal->readRow(*next, row);
  const std::vector<int>& values = gm.csp_to_sat_variables[*next];
  ensure(values.size() == row.size(),
         "(int)gm.csp_to_sat_variables[csp_variable].size()==gm.variables[csp_variable]->domain_size()");
  for (int value = 0; value < isize(row); ++value) {
    // Values that the solver has excluded must not be drawn: a row of 0.5, 0.3, 0.2 with the first
    // one false becomes 0, 0.3, 0.2.
    if (assignment[values[value]] == l_False) row[value] = Double();
  }
  // Where the proposal sees a dead end that the solver does not, any open value lets the solver find out.
  const int drawn = generateSample(row, random, true);
  var = drawn != -1 ? values[drawn] : *std::find_if(values.rbegin(), values.rend(), isOpen);
}

// Replays the model in drawing order and divides the taken value's entry by the sum over the
// values still consistent with the prefix. With a row of 0.5, 0.3, 0.2, where the first value is
// inconsistent and the second taken, that is 0.3 / 0.5 = 0.6. Leaves the variables assigned to the
// model, which `logWeight` relies on.
void Skeinwalk::getWeight(const vec<lbool>& model, std::vector<Double>& probabilities) {
  ensure(proposal.has_value(), "the model is consistent");
  PrefixSolver tester([&](Solver& solver) { loadScratchFile(solver, gm); });
  probabilities.assign(gm.variables.size(), Double());
  unassignAll(gm.variables);
  std::vector<Double> row;
  for (const int var : order) {
    proposal->readRow(var, row);
    const int taken = trueValue(var, model);
    Double consistent;
    for (int value = 0; value < isize(row); ++value) {
      // The taken value needs no test, since the model itself proves it consistent.
      if (value == taken || tester.allows(gm.literalOf(var, value))) consistent.accumulate(row[value]);
    }
    probabilities[var] = row[taken] / consistent;
    // Both steps prepare the next variable: the assignment selects its row, and the pushed literal
    // narrows its tests.
    gm.variables[var]->assign(taken);
    tester.push(gm.literalOf(var, taken));
  }
}

LogDouble Skeinwalk::logWeight(const vec<lbool>& model) {
  std::vector<Double> probabilities;
  getWeight(model, probabilities);
  LogDouble weight;
  for (const Function* function : gm.functions) {
    // A function without a table adds no factor.
    if (function->hasTable()) weight *= LogDouble(function->currentEntry());
  }
  for (const Double& probability : probabilities) weight = weight / LogDouble(probability);
  return weight;
}

void Skeinwalk::generate(Solver& solver) {
  unassignAll(gm.variables);
  solver.sampler = this;
  ensure(solver.solve_sample(), "ret_value");
}

void Skeinwalk::getSample(std::vector<Double>& probabilities) {
  probabilities.assign(gm.variables.size(), Double());
  if (!proposal) return;
  Solver solver;
  loadScratchFile(solver, gm);
  generate(solver);
  getWeight(solver.model, probabilities);
}

// With `n` at -1 it draws until `seconds` have passed; otherwise it draws exactly `n` samples and
// ignores `seconds`. The clock is read only between samples, so the last one may overrun.
int Skeinwalk::sample(int seconds, int n, const std::function<void(const LogDouble&)>& count) {
  ensure(n >= -1, "n >= -1");
  if (!proposal) return 0;
  const std::time_t start = std::time(nullptr);
  unassignAll(gm.variables);
  Solver solver;
  setupSolverForAllVariables(solver, gm);
  int drawn = 0;
  for (; n == -1 ? std::time(nullptr) - start < seconds : drawn < n; ++drawn) {
    generate(solver);
    std::cerr << "Sample " << drawn << " generated \n";
    // `count` runs while the variables still hold the sample, which `computeBeliefs` needs to
    // credit the weight to the right values.
    count(logWeight(solver.model));
    std::cerr << "\tSample " << drawn << " weight computed\n";
  }
  return drawn;
}

Double Skeinwalk::computePE(int seconds, int n) {
  LogSum sum;
  const int drawn = sample(seconds, n, [&](const LogDouble& weight) { sum.add(weight); });
  log_pe = sum.mean(drawn);
  return log_pe.toDouble();
}

void Skeinwalk::computeBeliefs(int seconds, int n, Marginals& marginals) {
  MarginalSums sums(gm.variables);
  sample(seconds, n, [&](const LogDouble& weight) { sums.add(weight); });
  unassignAll(gm.variables);
  marginals = sums.tables();
  for (std::vector<Double>& marginal : marginals) normalize_table(marginal);
}

}  // namespace skeinwalk
