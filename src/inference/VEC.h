#pragma once

#include <ostream>
#include <vector>

#include "model/GM.h"

// Exact inference by cutset conditioning: every assignment of the cutset `sampled` is enumerated, and the
// rest of the model is summed along `order` for each. The answer goes to `out`.
//
// `time_bound` is in CPU seconds, and is tested only once some assignment has had weight. When it is reached,
// the probability is extrapolated from the share of the assignments seen, and the marginals stand as they
// are. A run that was complete writes "Exact answer" or "Exact result" to standard error.
//
// `deadline` stops the probability's enumeration whatever the sum, and cuts its consistency tests short. When
// it comes before any assignment has had weight, there is nothing to extrapolate from: nothing is written,
// and the result is false. The answer is never above the model's `upper_bound`.

namespace skeinwalk {

/// log10 of the probability of evidence, in Gray order. The cutset stays at its last assignment.
bool VEC(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, long time_bound,
         std::ostream& out, const Deadline& deadline = {});

/// The same for a `DET` model, by a search that never enters an inconsistent value.
bool VEC_DET(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, long time_bound,
             std::ostream& out, const Deadline& deadline = {});

/// The marginals, in Gray order. An assignment lighter than e^-13 times the mean so far is left out of them.
void VEC_MAR(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, const Clusters& clusters,
             long time_bound, std::ostream& out);

/// The marginals of a `DET` model, by the search.
void VEC_MAR_DET(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled,
                 const Clusters& clusters, long time_bound, std::ostream& out);

}  // namespace skeinwalk
