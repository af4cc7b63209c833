/*
 * Estimates the marginals of a model by sampling a cutset and handling the remaining variables by
 * exact inference. One estimator adds whole marginal tables from a join tree for each cutset
 * drawn; the other completes each draw to a full assignment and counts its values. Weights come
 * from the sampler's cache, so samples whose correction may still change are held back and weighed
 * at the end.
 */
#include "sampling/MarginalSampling.h"

#include <iostream>

#include "inference/BE.h"
#include "inference/EliminationPlan.h"
#include "inference/JT.h"
#include "model/Encoding.h"
#include "sampling/ConsistentSampler.h"
#include "sampling/RBSkeinwalk.h"

namespace skeinwalk {

CutsetSample drawFullSample(CutsetSampler& sampler, GM& gm, const std::vector<int>& order) {
  CutsetSample sample = sampler.draw();
  sample.rest = BESample(gm.variables, gm.functions, order, sampler.random).log_pe;
  // The values must be copied before the variables are cleared, and they have to be cleared
  // because the next draw expects the others unassigned.
  sample.full_values = currentValues(gm.variables);
  unassignAll(gm.variables);
  return sample;
}

void purgeORStoreMarginals(GM& gm, CutsetSampler& sampler, const std::vector<CutsetSample>& all_samples,
                           const std::function<void(const WeightBounds&)>& count) {
  for (const CutsetSample& sample : all_samples) {
    // The weight is the correction times `rest`, so such a sample could add nothing.
    if (sample.rest.isZero()) continue;
    const WeightBounds weight = sampler.reweigh(sample);
    // Reweighing leaves the variables as a draw would, so the full values go in after it and
    // before `count` reads them.
    assignAll(gm.variables, sample.full_values);
    count(weight);
  }
  unassignAll(gm.variables);
}

void RBSkeinwalk::computeBeliefsApp_Improved(GM& gm, JG& jg, int p, const std::vector<int>& order,
                                             long time_bound, std::vector<int>& sampled, int max_restarts,
                                             const Clusters& clusters) const {
  MarginalSums marginals(gm.variables);
  PrefixSolver solver = prefixSolverFor(gm);
  // The sampler requires a satisfiable model, so this test has to come before it is built. The
  // sums printed are still empty.
  if (!solver.isSatisfiable()) return gm.printMarginalsUAI10(marginals.tables(), *out);
  ConsistentSampler sampler(solver, gm, jg, p, order, sampled, max_restarts);
  // Built after the sampler, which has by then rewritten `sampled` to the order of drawing.
  EliminationPlan rest(gm.variables, gm.functions, order, sampled);
  JT tree(gm.variables, gm.functions, clusters, order);

  long count = 0;
  // The deadline is tested after each pass, so at least one sample is counted. An empty cutset
  // leaves nothing to draw, and a single pass suffices.
  do {
    // The upper correction leaves out every value known to be inconsistent, whether it was drawn or not.
    const LogDouble correction = sampler.draw().correction.upper;
    // The tree is propagated under the cutset values just drawn, and its marginals are then
    // weighted by the correction times the sum over the other variables.
    tree.propagate();
    marginals.add(correction * rest.evaluate(), tree.marginals);
    // Emptying the cache is possible here because each sample is added at once and none is
    // reweighed later.
    if (sampler.cacheBytes() > kLargestMarginalCacheBytes) sampler.resetCache();
    ++count;
  } while (!sampled.empty() && !timer.timeout(time_bound));

  unassignAll(gm.variables);
  std::cout << "Time taken = " << timer.seconds() << "\nNumber of samples = " << count << std::endl;
  gm.printMarginalsUAI10(marginals.tables(), *out);
}

void RBSkeinwalk::computeBeliefsApp(GM& gm, JG& jg, int p, const std::vector<int>& order, long time_bound,
                                    std::vector<int>& sampled, int max_restarts) const {
  MarginalSums upper_marginals(gm.variables);
  PrefixSolver solver = prefixSolverFor(gm);
  if (!solver.isSatisfiable()) return gm.printMarginalsUAI10(upper_marginals.tables(), *out);
  if (sampled.empty()) {
    return gm.printMarginalsUAI10(BucketProp(gm.variables, gm.functions, order).marginals, *out);
  }
  ConsistentSampler sampler(solver, gm, jg, p, order, sampled, max_restarts);

  const auto count = [&](const WeightBounds& weight) { upper_marginals.add(weight.upper); };
  // These wait until the last draw, since later samples may decide values that were open on their
  // paths. The cache must not be reset while any are waiting.
  std::vector<CutsetSample> unsettled;
  do {
    CutsetSample sample = drawFullSample(sampler, gm, order);
    if (sample.settled) {
      // A settled sample has a final correction, so it is counted now and need not be stored.
      purgeORStoreMarginals(gm, sampler, {std::move(sample)}, count);
    } else {
      unsettled.push_back(std::move(sample));
    }
  } while (!timer.timeout(time_bound));
  purgeORStoreMarginals(gm, sampler, unsettled, count);
  gm.printMarginalsUAI10(upper_marginals.tables(), *out);
}

}  // namespace skeinwalk
