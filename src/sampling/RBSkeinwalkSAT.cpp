/*
 * Estimates model counts and draws solutions by fixing a cutset under SAT tests and counting the
 * remaining formula exactly for each draw. A sample weighs the count of the rest divided by the
 * probability of its draws. `computePEApp` and `generateSamples` use samplers whose cache may
 * leave a weight as a pair of bounds, so they work in batches and weigh the samples again at the
 * end of each; `computePE` tests both values fully and gets one number. The bounds are read from
 * the cache, so it may be emptied only after the samples that need it have been weighed for the
 * last time.
 */
#include "sampling/RBSkeinwalkSAT.h"

#include <ctime>
#include <iostream>

#include "inference/BESAT.h"
#include "model/GrayWalk.h"
#include "sampling/FormulaSampler.h"
#include "sampling/MarginalSampling.h"
#include "sat/cdcl/PrefixSolver.h"
#include "support/OutputFile.h"

namespace skeinwalk {
namespace {

constexpr unsigned kGigabyte = 1U << 30;

// Counts under the current assignment, so callers must assign the cutset first. The result stays a
// logarithm, because the count may exceed what a floating-point number holds. The clauses must
// number the very variables that are passed along with them, hence the check.
LogDouble modelsOfTheRest(const GM& gm, const std::vector<int>& order) {
  ensure(gm.numberedByClauses() == gm.variables, "the clauses number the present variables");
  return LogDouble::fromLog(BESAT(gm.variables, gm.clauses, order).log_count);
}

PrefixSolver prefixSolverFor(const std::string& cnf_file, const GM& gm) {
  return PrefixSolver([&](Solver& solver) { loadFormula(cnf_file, gm, solver); });
}

/// The sums of `computePEApp`, with its batch and its reports.
class CountEstimate {
 public:
  CountEstimate(const GM& gm, CutsetSampler& sampler, OutputFile& progress)
      : gm_(gm), sampler_(sampler), factor_(gm.logFactor()), progress_(progress) {}

  void add(CutsetSample sample) {
    all_samples_.push_back(std::move(sample));
    ++count_;
  }

  // The batch is added to a copy of the sums for the report. The copy replaces `sums_` only when
  // the samples are dropped as well: a batch that stays is weighed again next time, and would
  // otherwise be counted twice.
  void endBatch(bool last) {
    const WeightBounds batch = purgeORStoreSAT(gm_, sampler_, all_samples_, progress_);
    BoundSums with_batch = sums_;
    with_batch.add(batch);
    // `count_` includes the samples still kept, which matches `with_batch`, as that holds the
    // weights of them all.
    report(with_batch.total() * (factor_ / LogDouble::of(count_)));

    const bool settled = batch.lower == batch.upper;
    const bool cache_is_full = sampler_.cacheBytes() > kLargestCacheBytes;
    if (settled || cache_is_full || last) {
      sums_ = with_batch;
      all_samples_.clear();
    }
    if (cache_is_full) sampler_.resetCache();
    progress_ << (settled ? "p\n" : "") << (cache_is_full ? "p\n" : "");
    progress_.checkpoint();
  }

  // Complete only after `endBatch(true)`, as samples still kept are not in `sums_`. The model's
  // factor is left out, unlike in the reports.
  LogDouble upperMean() const { return sums_.upper.mean(count_); }

 private:
  void report(const WeightBounds& estimate) const {
    progress_ << "t " << getDateAndTime() << "\na " << estimate.lower.toDouble() << ' '
              << estimate.upper.toDouble() << '\n';
    std::cout << "z <" << estimate.lower << ',' << estimate.upper
              << " >  , Storage space = " << printbytes(static_cast<unsigned>(sampler_.cacheBytes()))
              << std::endl;
  }

  const GM& gm_;
  CutsetSampler& sampler_;
  LogDouble factor_;
  OutputFile& progress_;
  BoundSums sums_;
  std::vector<CutsetSample> all_samples_;
  int count_ = 0;
};

/// For each cutset variable, the belief of every cluster that holds it.
std::vector<std::vector<Function>> clusterBeliefs(const JG& jg, const std::vector<int>& sampled) {
  std::vector<std::vector<Function>> beliefs(jg.gm->variables.size());
  const std::vector<bool> in_cutset = flagsOf(sampled, isize(beliefs));
  for (const JGNode* node : jg.nodes) {
    Function belief;
    for (const int var : idsOf(node->variables)) {
      if (!in_cutset[var]) continue;
      // The marginal is computed at the first cutset variable of the cluster and reused for its
      // others; clusters without one cost nothing.
      if (!belief.hasTable()) node->getMarginal(node->variables, belief);
      beliefs[var].push_back(belief);
    }
  }
  return beliefs;
}

/// Assigns the cutset, drawing only where both values are consistent. Gives the probability of the draws.
LogDouble drawWithoutRejection(const Scope& cutset, const std::vector<std::vector<Function>>& beliefs,
                               PrefixSolver& solver, myRandom& random) {
  LogDouble probability;
  solver.clear();
  for (Variable* variable : cutset) {
    const int var = variable->id();
    if (!solver.allows(literalOfValue(var, 0))) {
      variable->assign(1);
    } else if (!solver.allows(literalOfValue(var, 1))) {
      variable->assign(0);
    } else {
      probability *= LogDouble(getSampleSAT(beliefs[var], variable, random));
    }
    // Forced values are pushed too, so that the next tests see the whole prefix.
    solver.push(literalOfValue(var, variable->value()));
  }
  return probability;
}

// The order matters: the rest is counted while only the cutset and what it implies are assigned,
// then a solution of the rest is drawn, and the values are saved before everything is unassigned.
// When the rest has no models there is nothing to draw, and the sample keeps its zero weight.
CutsetSample drawSolution(SolutionSampler& sampler, GM& gm, const std::vector<int>& order) {
  CutsetSample sample = sampler.draw();
  sampler.assignImplied();
  sample.rest = modelsOfTheRest(gm, order);
  if (!sample.rest.isZero()) BESampleSAT(gm.variables, gm.clauses, order, sampler.random);
  sample.full_values = currentValues(gm.variables);
  unassignAll(gm.variables);
  return sample;
}

const Scope& writtenVariables(const GM& gm) {
  return gm.copy_of_variables.empty() ? gm.variables : gm.copy_of_variables;
}

}  // namespace

// Only weighs and writes; the samples are left as they are, and the caller decides whether to drop
// them. The written weights carry the model's factor, while the returned sums do not.
WeightBounds purgeORStoreSAT(const GM& gm, CutsetSampler& sampler,
                             const std::vector<CutsetSample>& all_samples, std::ofstream& progress) {
  BoundSums sums;
  progress << "w  ";
  for (const CutsetSample& sample : all_samples) {
    const WeightBounds weight = sampler.reweigh(sample);
    progress << weight.lower * gm.logFactor() << ' ' << weight.upper * gm.logFactor() << ' ';
    sums.add(weight);
  }
  progress << '\n';
  return sums.total();
}

WeightBounds purgeORStoreSATSampling(GM& gm, CutsetSampler& sampler,
                                     const std::vector<CutsetSample>& all_samples, std::ofstream& progress) {
  BoundSums sums;
  // The callback reads the solution from the variables themselves, so it relies on their being
  // assigned while it runs. A variable without a value is written as -1.
  purgeORStoreMarginals(gm, sampler, all_samples, [&](const WeightBounds& weight) {
    for (const Variable* variable : writtenVariables(gm)) {
      progress << (variable->isAssigned() ? variable->valueAsRead(variable->value()) : -1) << ' ';
    }
    progress << weight.lower * gm.logFactor() << ' ' << weight.upper * gm.logFactor() << '\n';
    sums.add(weight);
  });
  return sums.total();
}

Double RBSkeinwalkSAT::computePEApp(GM& gm, JG& jg, const std::string& cnf_file, int p,
                                    const std::vector<int>& order, std::vector<int>& sampled, int num_samples,
                                    int restarts) {
  ensure(interval > 0, "interval > 0");
  // Tested with a solver of its own before the sampler is built; an unsatisfiable formula leaves
  // `log_pe` at zero and the progress file with its time line alone.
  const bool satisfiable = prefixSolverFor(cnf_file, gm).isSatisfiable();
  OutputFile progress(progress_file);
  progress << "t " << getDateAndTime() << '\n';
  log_pe = LogDouble::zero();
  unassignAll(gm.variables);
  if (satisfiable) {
    ClampedSampler sampler(gm, jg, cnf_file, p, order, sampled, restarts);
    CountEstimate estimate(gm, sampler, progress);
    for (int i = 0; i < num_samples; ++i) {
      CutsetSample sample = sampler.draw();
      std::cout << "i mod interval " << i % interval << '\n';
      sample.rest = modelsOfTheRest(gm, order);
      estimate.add(std::move(sample));
      // The first batch is a single sample, which gives an early report. With an interval of 10
      // and 25 samples, batches end at i = 0, 10, 20 and 24 and hold 1, 10, 10 and 4 samples.
      if (const bool last = i + 1 == num_samples; last || i % interval == 0) estimate.endBatch(last);
    }
    log_pe = estimate.upperMean();
  }
  unassignAll(gm.variables);
  progress.finish();
  return log_pe.toDouble();
}

Double RBSkeinwalkSAT::computePE(GM& gm, JG& jg, const std::string& cnf_file, const std::vector<int>& order,
                                 const std::vector<int>& sampled, int num_samples) {
  constexpr int kSecondsBetweenReports = 60;
  PrefixSolver solver = prefixSolverFor(cnf_file, gm);
  OutputFile(progress_file).finish();
  unassignAll(gm.variables);
  const std::vector<std::vector<Function>> beliefs = clusterBeliefs(jg, sampled);
  const Scope cutset = variablesAt(gm.variables, sampled);

  myRandom random;
  LogSum sum;
  std::time_t last_report = std::time(nullptr);
  // An unsatisfiable formula never enters the loop, which `drawWithoutRejection` relies on.
  for (int count = 1; count <= num_samples && solver.isSatisfiable(); ++count) {
    // Only the cutset is ever assigned here, and `getSampleSAT` insists on an unassigned variable.
    unassignAll(cutset);
    const LogDouble probability = drawWithoutRejection(cutset, beliefs, solver, random);
    const LogDouble rest = modelsOfTheRest(gm, order);
    std::cerr << rest << ' ' << probability << ' ' << gm.logFactor() << '\n';
    // For example, 12 models of the rest under a cutset drawn with probability 0.25 add 48.
    sum.add(rest / probability);
    if (const std::time_t now = std::time(nullptr); now > last_report + kSecondsBetweenReports) {
      std::cout << "z " << sum.mean(count).log10() << std::endl;
      last_report = now;
    }
  }
  log_pe = sum.mean(num_samples);
  return log_pe.toDouble();
}

void RBSkeinwalkSAT::generateSamples(GM& gm, JG& jg, const std::string& cnf_file, int p,
                                     const std::vector<int>& order, std::vector<int>& sampled,
                                     int num_samples, int restarts) const {
  ensure(interval > 0, "interval > 0");
  const bool satisfiable = prefixSolverFor(cnf_file, gm).isSatisfiable();
  OutputFile progress(progress_file);
  progress << writtenVariables(gm).size() << '\n';
  unassignAll(gm.variables);
  if (!satisfiable) return progress.finish();

  SolutionSampler sampler(gm, jg, cnf_file, p, order, sampled, restarts);
  std::vector<CutsetSample> batch;
  for (int i = 0; i < num_samples; ++i) {
    batch.push_back(drawSolution(sampler, gm, order));
    // The first two samples never end a batch unless they are the last. With an interval of 10 and
    // 25 samples, batches end at i = 10, 20 and 24 and hold 11, 10 and 4 solutions.
    if (i + 1 < num_samples && (i <= 1 || i % interval != 0)) continue;
    // Each solution is written just once, with the bounds known at this point; unlike in
    // `computePEApp`, an undecided one is not carried over.
    purgeORStoreSATSampling(gm, sampler, std::exchange(batch, {}), progress);
    progress.checkpoint();
    std::cout << "Storage space = " << sampler.cacheBytes() << std::endl;
    // The batch has been handed over by now, so no sample still waits for the cache.
    if (sampler.cacheBytes() > kGigabyte) sampler.resetCache();
  }
  progress.finish();
}

void RBSkeinwalkSAT::reduce(const std::string& cnf_file, const GM& gm,
                            std::vector<std::vector<bool>>& consistent) {
  PrefixSolver solver = prefixSolverFor(cnf_file, gm);
  std::cerr << "Solver inited\n";
  consistent.assign(gm.variables.size(), {});
  for (int var = 0; var < isize(consistent); ++var) {
    for (const int value : {0, 1}) {
      // The test has a budget of 1, so it may end undecided; such a value is kept, and only a
      // proven conflict clears the flag.
      consistent[var].push_back(solver.test(literalOfValue(var, value), 1) != l_False);
    }
  }
  std::cerr << "Domains reduced\n";
}

long double RBSkeinwalkSAT::runBE(const GM& gm, const std::vector<int>& order) {
  const LogDouble count = modelsOfTheRest(gm, order);
  std::cout << count.log() << std::endl;
  // The count comes back from a logarithm and may be slightly off a whole number, so it is
  // rounded.
  return std::round(count.toDouble().value);
}

// Sums the chosen function's table over its unassigned variables, apart from `variable`, with the
// assigned ones fixed. Sums of 0.2 for value 0 and 0.6 for value 1 make `of_zero` 0.25: a random
// number of 0.1 then assigns 0 and returns 0.25, and one of 0.7 assigns 1 and returns 0.75.
// Without functions, both values have probability 0.5.
Double getSampleSAT(const std::vector<Function>& functions, Variable* variable, myRandom& random) {
  ensure(!variable->isAssigned(), "variable->value()==-1");
  long double of_zero = 0.5;
  if (!functions.empty()) {
    const Function& f = functions[random.gen.IRandomX(0, isize(functions) - 1)];
    ensure(contains(f.variables(), variable), "!other_variables.empty()");
    const Scope alone{variable};
    std::array<Double, 2> sums;
    // Two addresses move together: the first picks the sum for the value of `variable`, the second
    // the entry of `f`.
    TableWalk walk(unassignedPart(f.variables()), {&alone, &f.variables()});
    do {
      sums[walk.address(0)].accumulate(f.table()[walk.address(1)]);
    } while (walk.step());
    of_zero = (sums[0] / (sums[0] + sums[1])).value;
  }
  variable->assign(of_zero > random.gen.Random() ? 0 : 1);
  return Double(variable->value() == 0 ? of_zero : 1 - of_zero);
}

std::string printbytes(unsigned bytes) {
  // The comparison is strict, so exactly 2^30 bytes print as 1024.000000MB.
  return bytes > kGigabyte ? std::to_string(bytes * 0x1p-30) + "GB" : std::to_string(bytes * 0x1p-20) + "MB";
}

std::string getDateAndTime() {
  const std::time_t now = std::time(nullptr);
  std::string text = std::ctime(&now);
  // `ctime` ends its text with a newline, which would break the progress file's lines.
  text.pop_back();
  return text;
}

}  // namespace skeinwalk
