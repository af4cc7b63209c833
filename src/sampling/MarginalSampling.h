#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "model/MarginalSums.h"
#include "sampling/CutsetSampler.h"

namespace skeinwalk {

/// Beyond this size the estimators of marginals empty their cache.
inline constexpr std::size_t kLargestMarginalCacheBytes = 833741831;

/// Draws the cutset, then the other variables exactly given it. Leaves every variable unassigned.
CutsetSample drawFullSample(CutsetSampler& sampler, GM& gm, const std::vector<int>& order);

/// Reweighs full samples against the cache, and calls `count` with each one's weight while the variables hold
/// its values. Leaves every variable unassigned.
void purgeORStoreMarginals(GM& gm, CutsetSampler& sampler, const std::vector<CutsetSample>& all_samples,
                           const std::function<void(const WeightBounds&)>& count);

}  // namespace skeinwalk
