#pragma once

#include <optional>
#include <vector>

#include "model/GM.h"

namespace skeinwalk {

/// Adds up weighted samples into one table per variable. The tables share a logarithmic scale that follows
/// the largest weight, so their proportions are right whatever the size of the weights.
class MarginalSums {
 public:
  /// All sums start at zero. The variables must be those of a model, in order.
  explicit MarginalSums(const Scope& variables);

  /// Every assigned variable gets the whole weight at its value. Every other one has it spread by its entry
  /// of `conditionals`.
  void add(const LogDouble& weight, const std::vector<Function>& conditionals = {});

  /// Proportional to the sums.
  const Marginals& tables() const { return tables_; }

 private:
  Double relativeToScale(const LogDouble& weight);

  Scope variables_;
  Marginals tables_;
  std::optional<LogDouble> scale_;
};

}  // namespace skeinwalk
