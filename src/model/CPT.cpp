/*
 * Normalises a function's rows into conditional distributions and keeps the conditioning and
 * marginal variables in step with the scope when evidence is removed; rows can be visited only
 * while the conditioning variables are unassigned and the marginal variable is still known.
 */
#include "model/CPT.h"

#include "support/Check.h"

namespace skeinwalk {

CPT::CPT(Function f, Variable* marg, Scope cond)
    : Function(std::move(f)), cond_variables_(std::move(cond)), marg_variable_(marg) {
  id_ = -1;
  ensure(isWithin(cond_variables_, variables_), "(int)test_vars.size()==(int)cond_variables_.size()");
  const Scope rest = differenceOf(variables_, cond_variables_);
  ensure(!rest.empty(), "(int) test_vars.size() >0");
  ensure(rest == Scope{marg}, "test_vars[0]->id()==marg_variable_->id()");
  forEachRow([&](const Row& row) {
    const Double sum = sumOf(row);
    for (int i = row.first; i < row.end; i += row.stride) table_[i] = table_[i] / sum;
  });
}

CPT::CPT(Function f, Variable* marg)
    : Function(std::move(f)), cond_variables_(differenceOf(variables_, {marg})), marg_variable_(marg) {
  ensure(contains(variables_, marg), "the scope holds the marginal variable");
}

void CPT::removeEvidence() {
  Function::removeEvidence();
  if (!hasTable()) return;
  std::erase_if(cond_variables_, [](const Variable* variable) { return variable->isAssigned(); });
  if (!contains(variables_, marg_variable_)) marg_variable_ = nullptr;
}

void CPT::epsilonCorrection(const Double& eps) {
  ensure(marg_variable_ != nullptr, "marg_variable() != nullptr");
  for (Double& entry : table_) {
    // With an `eps` of 0.01, a row of 0.001 and 0.999 becomes 0.01 and 0.999, then about 0.0099
    // and 0.9901 once divided by 1.009. A raised entry can thus end slightly below `eps`.
    if (!entry.isZero() && entry < eps) entry = eps;
  }
  forEachRow([&](const Row& row) {
    const Double sum = sumOf(row);
    for (int i = row.first; i < row.end; i += row.stride) table_[i].divideBy(sum);
  });
}

Double CPT::sumOf(const Row& row) const {
  Double sum;
  for (int i = row.first; i < row.end; i += row.stride) sum.accumulate(table_[i]);
  return sum;
}

}  // namespace skeinwalk
