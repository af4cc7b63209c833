#pragma once

#include <vector>

#include "model/GM.h"

namespace skeinwalk {

/// Directional relational consistency: a model's zeros, passed along an order as far as tables of at most `i`
/// variables allow. Every zero of a bucket is implied by the model, and a variable's bucket mentions only
/// that variable and later ones; so a sampler that goes from the end of the order to its front can ask it
/// about each value, and avoid many dead ends without a search.
class DRC {
 public:
  /// No variable may be assigned. Passes over constants. Ends the process with status 1 when it finds that
  /// the model has no consistent assignment.
  DRC(const GM& gm, int i, const std::vector<int>& order);

  /// Whether the value keeps the variable's bucket non-zero. The bucket's other variables must be assigned.
  bool isConsistent(int var, int value) const;
  /// Flags the values that the variable's bucket allows at all.
  void domainConsistency(int var, std::vector<bool>& domain) const;
  /// Zeroes every entry that some bucket rules out.
  void reduceFunction(Function* f) const;

 private:
  Scope variables_;
  std::vector<std::vector<Function>> buckets_;  ///< By variable id.
};

}  // namespace skeinwalk
