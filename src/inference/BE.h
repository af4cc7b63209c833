#pragma once

#include <vector>

#include "model/Function.h"
#include "model/LogDouble.h"
#include "model/MyRandom.h"

// The exact engines over a list of functions, which must all have tables. They take assigned variables as
// evidence, and eliminate the others along `order`, which lists each index below its length once.

namespace skeinwalk {

/// Bucket elimination. To sum the same model for many assignments of a cutset, use `EliminationPlan`.
struct BE {
  BE(const Scope& variables, const std::vector<Function*>& functions, const std::vector<int>& order);

  /// The sum of the product of the functions. A variable that none of them mentions contributes 1, not its
  /// domain size.
  LogDouble log_pe;
};

/// Also assigns the unassigned variables an exact sample, with one random number each, from the end of the
/// order to its front. When the sum is zero it draws nothing.
struct BESample {
  BESample(const Scope& variables, const std::vector<Function*>& functions, const std::vector<int>& order,
           myRandom& random);

  LogDouble log_pe;
};

/// Also gives each variable's marginal; that of an assigned one is 1 at its value.
struct BucketProp {
  BucketProp(const Scope& variables, const std::vector<Function*>& functions, const std::vector<int>& order);

  LogDouble log_pe;
  std::vector<Function> marginals;
};

}  // namespace skeinwalk
