/*
 * Builds a table entry by entry while a walk visits the assignments of a scope. Each step moves
 * one variable and updates the current address in the inputs and the output, so `moveForward` only
 * has to combine the entries at those addresses. `enumerateUnion` drives this once per assignment
 * of the united scopes.
 */
#include "model/GrayCode.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {
namespace {

TableWalk walkOver(const Scope& variables, const FunctionList& functions, const Scope& out_scope) {
  std::vector<const Scope*> scopes = scopesOf(functions);
  // The output goes last, so `outEntry` finds its address at index `functionCount()`.
  scopes.push_back(&out_scope);
  for (const Scope* scope : scopes) {
    for (Variable* variable : *scope) {
      ensure(contains(variables, variable), "the walk holds every scope variable");
    }
  }
  return {variables, scopes};
}

template <class Enumerator>
void enumerateUnion(const FunctionList& functions, Function& out) {
  const Scope variables = unionOfScopes(functions);
  // A separate result leaves the inputs intact until the walk ends, so `out` may be one of
  // `functions`.
  Function result;
  Enumerator enumerator(variables, functions, &result);
  for (int left = tableSize(variables); left > 0; --left) enumerator.moveForward();
  out.replace(variables, std::move(result.table()));
}

}  // namespace

GrayCode::GrayCode(const Scope& variables, const FunctionList& functions, Function* out,
                   const Scope& out_scope)
    : variables_(variables),
      functions_(functions),
      out_(out),
      walk_(walkOver(variables, functions, out_scope)) {
  out->replace(out_scope, std::vector<Double>(tableSize(out_scope)));
  for (Variable* variable : variables_) variable->setDigit(0);
}

bool GrayCode::incrementAddress() {
  // The walk already stands on the first assignment, so n assignments take n calls but n - 1
  // steps.
  if (std::exchange(first_step_, false)) return true;
  if (!walk_.step()) {
    std::cerr << "Should not reach here\n";
    return false;
  }
  variables_[walk_.digits().moving()]->setDigit(walk_.digits().digit());
  return true;
}

Double GrayCode::product() const { return productAt(walk_, functions_); }

void GrayCodeP::moveForward() {
  if (incrementAddress()) outEntry() = product();
}

GrayCodeD::GrayCodeD(const Scope& variables, const FunctionList& functions, Function* out)
    : GrayCode(variables, functions, out, variables) {
  ensure(!functions.empty(), "!functions.empty()");
}

void GrayCodeD::moveForward() {
  if (!incrementAddress()) return;
  Double quotient = entry(0);
  for (int function = 1; function < functionCount(); ++function) quotient.divideBy(entry(function));
  outEntry() = quotient;
}

void GrayCodePM::moveForward() {
  // Walked variables that the output lacks have stride 0, so their terms meet in one entry: with
  // two-valued A and B and an output over B, the addresses run 0, 0, 1, 1.
  if (incrementAddress()) outEntry().accumulate(product());
}

void Function::divide(const Function& a, const Function& b, Function& out) {
  enumerateUnion<GrayCodeD>({&a, &b}, out);
}

void Function::product(const FunctionList& functions, Function& out) {
  enumerateUnion<GrayCodeP>(functions, out);
}

}  // namespace skeinwalk
