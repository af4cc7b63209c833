/*
 * Estimates the probability of evidence and the marginals by drawing a cutset straight from the
 * proposal, with no SAT test between draws. Both estimators hand `UntestedSampler` a callback,
 * which gets each weight while the cutset is still assigned; one adds up the weights, the other
 * propagates a join tree under that assignment. A SAT solver is used only beforehand, to rule out
 * an unsatisfiable model where the proposal is filtered.
 */
#include "sampling/RB_IJGP_Sampler.h"

#include <iostream>

#include "inference/EliminationPlan.h"
#include "inference/JT.h"
#include "model/Encoding.h"
#include "model/MarginalSums.h"
#include "sampling/IJGPSamplingHelper.h"
#include "support/Timer.h"

namespace skeinwalk {
namespace {

class UntestedSampler {
 public:
  // `putCutsetLast` is handed `sampled` before `cutset_` and `rest_` are built from it. Members
  // are initialised in the order of their declaration, so `proposal_` must stay declared first.
  UntestedSampler(GM& gm, JG& jg, int p, const std::vector<int>& order, std::vector<int>& sampled,
                  SAMPLER_TYPE type)
      : proposal_(&gm, &jg, p, putCutsetLast(order, sampled), type),
        cutset_(variablesAt(gm.variables, sampled)),
        rest_(gm.variables, gm.functions, order, sampled) {}

  /// Calls `count` with each sample's weight while the cutset holds it. Gives the number of samples.
  double run(const Timer& timer, long time_bound, const std::function<void(const LogDouble&)>& count) {
    double samples = 0;
    // Draws at least once, even if the time is already up; an empty cutset needs no second pass,
    // as the first sums the whole model.
    do {
      count(drawAndWeigh());
      unassignAll(cutset_);
      ++samples;
    } while (!cutset_.empty() && !timer.timeout(time_bound));
    return samples;
  }

 private:
  // Divides the exact sum of the rest by the product of the draws' probabilities: draws at 0.5 and
  // 0.4 with a rest of 0.06 weigh 0.06 / 0.2 = 0.3. A product of zero gives weight zero and avoids
  // the division.
  LogDouble drawAndWeigh() {
    LogDouble probability;
    for (Variable* variable : cutset_) {
      int value = 0;
      Double weight;
      proposal_.sampler->getSample(variable->id(), value, weight, random_);
      variable->assign(value);
      probability *= LogDouble(weight);
    }
    return probability.isZero() ? LogDouble::zero() : rest_.evaluate() / probability;
  }

  IJGPSamplingHelper proposal_;
  Scope cutset_;
  EliminationPlan rest_;
  myRandom random_;
};

/// Building a filtered proposal on an unsatisfiable model may end the process, so that is ruled out first.
bool canBeSampled(GM& gm, bool filtered) { return !filtered || prefixSolverFor(gm).isSatisfiable(); }

}  // namespace

long double RB_IJGP_Sampler::computePE(GM& gm, JG& jg, int p, const std::vector<int>& order,
                                       std::vector<int>& sampled, long time_bound) {
  const Timer timer;
  unassignAll(gm.variables);
  LogSum sum;
  double samples = 0;
  if (canBeSampled(gm, gm.mode == DET || p > 0)) {
    UntestedSampler sampler(gm, jg, p, order, sampled, gm.mode == DET ? COS_SAMPLER : POS_SAMPLER);
    std::cerr << "Now sampling\n";
    samples = sampler.run(timer, time_bound, [&](const LogDouble& weight) { sum.add(weight); });
  }
  const long double answer = (gm.logFactor() * sum.mean(samples)).log10();
  std::cout << "M= " << gm.logFactor().toDouble() << ", Z = " << answer << " #Samples = " << samples
            << std::endl;
  return answer;
}

void RB_IJGP_Sampler::computeBeliefs_Improved(GM& gm, JG& jg, int p, const std::vector<int>& order,
                                              const Clusters& clusters, std::vector<int>& sampled,
                                              long time_bound, std::ostream& out) {
  const Timer timer;
  unassignAll(gm.variables);
  MarginalSums sums(gm.variables);
  double samples = 0;
  if (canBeSampled(gm, p > 0)) {
    JT tree(gm.variables, gm.functions, clusters, order);
    samples = UntestedSampler(gm, jg, p, order, sampled, POS_SAMPLER)
                  .run(timer, time_bound, [&](const LogDouble& weight) {
                    // The tree must be propagated now, while the cutset holds the sample, so that
                    // its marginals are those given the draw. A sample of zero weight is spared
                    // this cost.
                    if (!weight.isZero()) tree.propagate();
                    sums.add(weight, tree.marginals);
                  });
  }
  marginals = sums.tables();
  std::cerr << "Num Samples = " << samples << std::endl;
  gm.printMarginalsUAI10(marginals, out);
}

}  // namespace skeinwalk
