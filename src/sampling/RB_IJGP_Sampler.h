#pragma once

#include <ostream>
#include <vector>

#include "inference/JG.h"

namespace skeinwalk {

/// Importance sampling over a cutset without consistency tests, for models without zeros. On one with zeros
/// it is still right, but samples that meet a dead end weigh nothing.
///
/// The arguments are those of `RBSkeinwalk`'s estimators; the time counts from the call.
class RB_IJGP_Sampler {
 public:
  /// log10 of the probability of evidence.
  static long double computePE(GM& gm, JG& jg, int p, const std::vector<int>& order,
                               std::vector<int>& sampled, long time_bound);

  void computeBeliefs_Improved(GM& gm, JG& jg, int p, const std::vector<int>& order, const Clusters& clusters,
                               std::vector<int>& sampled, long time_bound, std::ostream& out);

  Marginals marginals;  ///< Proportional to the weights that `computeBeliefs_Improved` added up.
};

}  // namespace skeinwalk
