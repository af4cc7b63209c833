#pragma once

#include "model/Function.h"

namespace skeinwalk {

/// A function read as the distribution of one variable given the others. A *row* is the set of entries
/// that share one assignment of the conditioning variables.
class CPT : public Function {
 public:
  CPT() = default;
  /// `f`, whose scope is `cond` and `marg`, with each row normalised. An all-zero row stays so.
  CPT(Function f, Variable* marg, Scope cond);
  /// `f` with its rows as they stand.
  CPT(Function f, Variable* marg);

  const Scope& cond_variables() const { return cond_variables_; }
  /// Null once the variable has been assigned and projected out.
  Variable* marg_variable() const { return marg_variable_; }

  void removeEvidence() override;

  /// Raises the non-zero entries below `eps` to it and normalises each row again, so that a proposal
  /// starves no value that the model allows.
  void epsilonCorrection(const Double& eps);

 protected:
  /// A row's entries lie at `first`, `first + stride`, and so on up to `end`.
  struct Row {
    int first;
    int stride;
    int end;
  };

  /// Visits the rows in the order of the conditioning variables' address.
  template <class Visit>
  void forEachRow(Visit visit) const {
    ensureUnassigned(cond_variables_);
    const int stride = strideOf(marg_variable_, variables_);
    const int block = stride * marg_variable_->domain_size();
    for (int start = 0; start < isize(table_); start += block) {
      for (int first = start; first < start + stride; ++first) visit(Row{first, stride, start + block});
    }
  }
  Double sumOf(const Row& row) const;

  Scope cond_variables_;
  Variable* marg_variable_ = nullptr;
};

}  // namespace skeinwalk
