/*
 * Adds up weighted marginals, one table per variable, as plain numbers relative to the shared
 * `scale_`. Only ratios between the sums have meaning without that scale.
 */
#include "model/MarginalSums.h"

#include "support/Check.h"

namespace skeinwalk {

MarginalSums::MarginalSums(const Scope& variables) : variables_(variables) {
  for (const Variable* variable : variables) tables_.emplace_back(variable->domain_size());
}

void MarginalSums::add(const LogDouble& weight, const std::vector<Function>& conditionals) {
  // A zero holds 0 in `value`, which the scale comparison would take for the logarithm of 1.
  if (weight.isZero()) return;
  ensure(conditionals.empty() || conditionals.size() == tables_.size(),
         "marginals.size()==jt.marginals.size()");
  // This may shrink all the tables, so it must come before the sums are touched.
  const Double share = relativeToScale(weight);
  for (int var = 0; var < isize(variables_); ++var) {
    std::vector<Double>& sums = tables_[var];
    if (variables_[var]->isAssigned()) {
      sums[variables_[var]->value()].accumulate(share);
      continue;
    }
    ensure(!conditionals.empty(), "gm.variables[j]->value()!=-1");
    for (int value = 0; value < isize(sums); ++value) {
      sums[value].accumulate(share * conditionals[var].table()[value]);
    }
  }
}

Double MarginalSums::relativeToScale(const LogDouble& weight) {
  // Moving the scale costs a pass over all tables, so it lags behind by up to this many nats.
  constexpr long double kSlack = 100;
  if (!scale_) scale_ = weight;
  // From a scale of log 10, a weight of log 105 gives the share e^95, while log 150 first shrinks
  // the sums by e^-140 and then gives 1.
  if (weight.value > scale_->value + kSlack) {
    const Double shrink = (*scale_ / weight).toDouble();
    for (std::vector<Double>& sums : tables_) {
      for (Double& sum : sums) sum *= shrink;
    }
    scale_ = weight;
  }
  return (weight / *scale_).toDouble();
}

}  // namespace skeinwalk
