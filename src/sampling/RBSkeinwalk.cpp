/*
 * Estimates the probability of evidence from cutset samples, and flags the values that a SAT
 * solver finds possible. `computePEApp` works in batches: the sampler assigns the cutset, the
 * elimination plan sums out the rest under that assignment, and `Estimate` folds the weights into
 * a lower and an upper sum. Samples that are not settled depend on the sampler's cache, so they
 * must be folded in before that cache is emptied.
 */
#include "sampling/RBSkeinwalk.h"

#include <iostream>

#include "inference/EliminationPlan.h"
#include "model/Encoding.h"
#include "sampling/ConsistentSampler.h"

namespace skeinwalk {
namespace {

/// The running lower and upper sums. A sample that is not settled is kept, since later tests may decide the
/// values along its path.
class Estimate {
 public:
  explicit Estimate(CutsetSampler& sampler) : sampler_(sampler) {}

  void add(CutsetSample sample) {
    ++count_;
    if (sample.settled) {
      sums_.add(sample.weight());
    } else {
      kept_.push_back(std::move(sample));
    }
  }

  // Equal bounds mean that nothing is left to decide, so the kept samples join the sums for good.
  // Otherwise they wait for the next batch, unless the cache goes: then their present bounds are
  // taken first, since the reset loses what they rest on.
  void endBatch(bool last) {
    const bool cache_goes = last || sampler_.cacheBytes() > kLargestCacheBytes;
    const WeightBounds kept = purgeORStore(sampler_, kept_);
    if (cache_goes || kept.lower == kept.upper) {
      sums_.add(kept);
      kept_.clear();
    }
    if (cache_goes) sampler_.resetCache();
  }

  long double count() const { return count_; }
  // Divides the two sums together by twice the count: sums of 6 and 10 over 4 samples give 16 / 8
  // = 2, midway between 1.5 and 2.5.
  LogDouble middle() const {
    LogSum both = sums_.lower;
    both.add(sums_.upper.total());
    return both.mean(2 * count_);
  }

 private:
  CutsetSampler& sampler_;
  BoundSums sums_;
  std::vector<CutsetSample> kept_;
  long double count_ = 0;
};

}  // namespace

bool RBSkeinwalk::computePEApp(GM& gm, JG& jg, int p, const std::vector<int>& order, long time_bound,
                               std::vector<int>& sampled, int max_restarts) const {
  const auto report = [&](const LogDouble& sum, long double count) {
    *out << gm.capped((gm.logFactor() * sum).log10()) << std::endl;
    std::cout << count << std::endl;
    if (answered) answered();
    return true;
  };
  PrefixSolver solver = prefixSolverFor(gm, deadline);
  if (!solver.isSatisfiable()) return report(LogDouble::zero(), 0);
  if (solver.interrupted()) return false;  // Not even one model was found in time.
  ConsistentSampler sampler(solver, gm, jg, p, order, sampled, max_restarts);
  // The proposal has made the tables of the cutset, the only ones that the sampler asks for.
  if (releases_join_graph) jg.releaseTables();
  EliminationPlan rest(gm.variables, gm.functions, order, sampled);

  Estimate estimate(sampler);
  for (bool done = false; !done;) {
    for (int i = 0; i < std::max(interval, 1) && !done; ++i) {
      CutsetSample sample = sampler.draw();
      done = sample.interrupted;
      // Leaves before the sample is evaluated or counted; `endBatch(true)` still folds in the
      // earlier ones.
      if (done) break;
      sample.rest = rest.evaluate();
      estimate.add(std::move(sample));
      // With an empty cutset the first sample is already the exact sum, so one is enough.
      done = sampled.empty() || timer.timeout(time_bound);
    }
    estimate.endBatch(done);
  }
  unassignAll(gm.variables);
  return estimate.count() > 0 && report(estimate.middle(), estimate.count());
}

void RBSkeinwalk::reduce(GM& gm, std::vector<std::vector<bool>>& consistent, const Deadline& deadline) {
  PrefixSolver solver = prefixSolverFor(gm, deadline);
  std::cerr << "Solver inited\n";
  const std::vector<bool> possible = solver.possiblyTrue();
  consistent.assign(gm.variables.size(), {});
  for (int var = 0; var < isize(consistent); ++var) {
    for (const int sat_variable : gm.csp_to_sat_variables[var]) {
      consistent[var].push_back(possible[sat_variable]);
    }
  }
  std::cerr << "Domains reduced\n";
}

}  // namespace skeinwalk
