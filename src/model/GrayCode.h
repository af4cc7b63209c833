#pragma once

#include <vector>

#include "model/Function.h"
#include "model/GrayWalk.h"

namespace skeinwalk {

/// A walk over the assignments of `variables` that the caller drives, one `moveForward` per assignment. It
/// writes each new digit into its variable, and at each assignment an entry of the output function. The
/// scope of every function must lie within `variables`.
class GrayCode {
 public:
  virtual ~GrayCode() = default;
  virtual void moveForward() = 0;

 protected:
  /// Gives `out` the scope `out_scope` and a table of zeros.
  GrayCode(const Scope& variables, const FunctionList& functions, Function* out, const Scope& out_scope);

  /// One step; the first call stays at the first assignment. False when none is left.
  bool incrementAddress();

  int functionCount() const { return isize(functions_); }
  const Double& entry(int function) const { return functions_[function]->table()[walk_.address(function)]; }
  Double product() const;
  Double& outEntry() { return out_->table()[walk_.address(functionCount())]; }

 private:
  Scope variables_;
  FunctionList functions_;
  Function* out_;
  TableWalk walk_;
  bool first_step_ = true;
};

/// Writes the product of the functions.
class GrayCodeP final : public GrayCode {
 public:
  GrayCodeP(const Scope& variables, const FunctionList& functions, Function* out)
      : GrayCode(variables, functions, out, variables) {}
  void moveForward() override;
};

/// Writes the first function divided by the others.
class GrayCodeD final : public GrayCode {
 public:
  GrayCodeD(const Scope& variables, const FunctionList& functions, Function* out);
  void moveForward() override;
};

/// Adds the product of the functions into a table over `marg_variables`.
class GrayCodePM final : public GrayCode {
 public:
  GrayCodePM(const Scope& variables, const FunctionList& functions, Function* out,
             const Scope& marg_variables)
      : GrayCode(variables, functions, out, marg_variables) {}
  void moveForward() override;
};

}  // namespace skeinwalk
