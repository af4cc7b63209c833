#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "sampling/Proposals.h"

namespace skeinwalk {

enum SAMPLER_TYPE : int { POS_SAMPLER = 0, COS_SAMPLER = 1 };

/// The re-propagation parameter is a percentage.
inline int clampedPercentage(int p) { return std::clamp(p, 0, 100); }

/// Chooses and owns a proposal: `COSP` for `p` above 0, otherwise `POS` or `COS` by `type`.
struct IJGPSamplingHelper {
  /// A caller that draws only the last variables of the order says how many, which spares `POS` the other
  /// tables until they are asked for.
  IJGPSamplingHelper(GM* gm, JG* jg, int p, const std::vector<int>& order, SAMPLER_TYPE type,
                     int drawn = kAllVariables);

  /// The entries of the variable's table for each of its values, given the values drawn before it.
  void readRow(int var, std::vector<Double>& row) const;

  GM* gm;
  JG* jg;
  int p;
  std::unique_ptr<OS> sampler;
};

/// The order for a proposal that draws a cutset: the other variables, then the cutset, each as in `order`.
/// `sampled` is rewritten to the order of drawing, which is the reverse of that.
std::vector<int> putCutsetLast(const std::vector<int>& order, std::vector<int>& sampled);

}  // namespace skeinwalk
