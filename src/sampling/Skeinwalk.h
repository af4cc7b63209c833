#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "sampling/IJGPSamplingHelper.h"
#include "sat/cdcl/Solver.h"

namespace skeinwalk {

/// A sampler that lets the SAT solver generate each sample: the solver propagates, learns and backjumps as
/// ever, but every decision is drawn from a `COS` proposal. A sample's weight divides by its *backtrack-free*
/// probability, the one that it would have if every inconsistent value had been removed beforehand.
///
/// Weighing reads the encoding back from `satfile`, which the constructor writes. Times are wall-clock
/// seconds. The estimates leave out the model's factor, and an inconsistent model gives zeros.
class Skeinwalk final : public DecisionSampler {
 public:
  /// No variable may be assigned. They are sampled from the end of the order to its front.
  Skeinwalk(GM& gm, JG& jg, const std::vector<int>& elimination_order);

  /// From `n` samples, or for n = -1 from as many as fit into the seconds. The variables keep the last one.
  Double computePE(int seconds, int n);
  /// Likewise, but the variables end up unassigned.
  void computeBeliefs(int seconds, int n, Marginals& marginals);

  /// Draws one sample into the variables, with the backtrack-free probability of each one's value.
  void getSample(std::vector<Double>& probabilities);
  /// Draws a value of the first variable that is still open.
  void getSample(int& var, bool& sign, const vec<lbool>& assignment) override;

  /// Both leave the values of the solver's model in the variables.
  Double getWeight(const vec<lbool>& model) { return logWeight(model).toDouble(); }
  void getWeight(const vec<lbool>& model, std::vector<Double>& probabilities);

  /// Whether some assignment has weight. Rewrites `satfile`.
  static bool isconsistent(GM& gm);

  LogDouble log_pe = LogDouble::zero();  ///< The last `computePE`, free of the limits of `Double`.

 private:
  LogDouble logWeight(const vec<lbool>& model);
  /// Calls `count` with each sample's weight while the variables hold it. Gives the number of samples.
  int sample(int seconds, int n, const std::function<void(const LogDouble&)>& count);
  void generate(Solver& solver);
  int trueValue(int var, const vec<lbool>& assignment) const;

  GM& gm;
  std::vector<int> order;                      ///< Of sampling.
  std::optional<IJGPSamplingHelper> proposal;  ///< None for an inconsistent model.
  myRandom random;
};

}  // namespace skeinwalk
