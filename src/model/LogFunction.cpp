/*
 * Multiplies factors in log space and sums the product onto the variables to keep. `asTwoOperands`
 * first reduces a list of functions to two operands, so that one last `contract` does both the
 * final multiplication and the summing. Plain functions enter through the constructor or
 * `assignWhole`, and leave through the overload that converts the finished sums.
 */
#include "model/LogFunction.h"

#include <memory>

#include "model/Contraction.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

/// An input, or a product on the way to the result.
struct Operand {
  // Points to an input that the caller owns, or to the object in `owned`, whose address stays the
  // same when the operand is moved.
  const LogFunction* function;
  std::unique_ptr<LogFunction> owned;

  const Scope& variables() const { return function->variables(); }
  int size() const { return function->log_table.size(); }
};

/// The product summed onto `kept`, written in the storage of `table`.
LogFunction contract(const Operand& a, const Operand& b, Scope kept, LogTable table = {}) {
  // `kept` is still needed here, so it is moved only in the return below.
  Contraction(a.variables(), b.variables(), kept)
      .apply({&a.function->log_table}, {&b.function->log_table}, table);
  return {std::move(kept), std::move(table)};
}

/// Two operands with the same product as the functions.
std::vector<Operand> asTwoOperands(const std::vector<const LogFunction*>& functions) {
  // Fills the place of a missing operand. Its empty scope adds no variable, so an empty list gives
  // 1 and a single function is only summed.
  static const LogFunction one({}, LogTable::one());
  std::vector<Operand> operands;
  operands.reserve(functions.size() + 2);
  for (const LogFunction* function : functions) {
    ensure(function != nullptr, "functions[i]!=__null");
    ensure(!function->log_table.empty(), "!function->log_table.empty()");
    operands.push_back({function, nullptr});
  }
  // Products on the way keep the union of both scopes: a variable summed out here could still
  // occur in another operand.
  multiplyDownTo(2, operands, [](Operand a, Operand b) {
    auto product = std::make_unique<LogFunction>(contract(a, b, unionOf(a.variables(), b.variables())));
    return Operand{product.get(), std::move(product)};
  });
  while (operands.size() < 2) operands.push_back({&one, nullptr});
  return operands;
}

}  // namespace

LogFunction::LogFunction(const Function& f) {
  variables_ = unassignedPart(f.variables());
  // A function with a scope but no table leaves `log_table` empty, and `asTwoOperands` rejects it.
  if (f.hasTable()) {
    if (variables_ == f.variables()) {
      log_table = LogTable(f.table());
    } else {
      log_table.assign(f, LayoutWalk(f, variables_));
    }
  } else if (f.variables().empty()) {
    log_table = LogTable::one();
  }
}

LogFunction::LogFunction(Scope variables, LogTable table) : log_table(std::move(table)) {
  ensure(log_table.size() == tableSize(variables), "log_table.size() == tableSize(variables)");
  variables_ = std::move(variables);
}

void LogFunction::assignWhole(const Function& f) {
  ensure(f.hasTable(), "!function.table().empty()");
  variables_ = f.variables();
  log_table.assign(f.table());
}

void LogFunction::multiplyAndMarginalize(const Scope& marg_variables,
                                         const std::vector<const LogFunction*>& functions, LogFunction& out,
                                         bool normalize) {
  const std::vector<Operand> two = asTwoOperands(functions);
  // For functions over A, B and B, C with C, D to keep, this is C alone: A and B are summed out,
  // and D is in neither operand.
  Scope kept = intersectionOf(unionOf(two[0].variables(), two[1].variables()), marg_variables);
  // A message is sent again and again with the same scope, so it takes each new table in its old storage.
  const bool reuses = &out != two[0].function && &out != two[1].function;
  // If `out` is an operand, its table must survive until the contraction has read it, so the
  // result gets new storage. An input already multiplied into a product is no longer read.
  out = contract(two[0], two[1], std::move(kept), reuses ? std::move(out.log_table) : LogTable());
  if (normalize) out.log_table.normalize();
}

void LogFunction::multiplyAndMarginalize(const Scope& marg_variables,
                                         const std::vector<const LogFunction*>& functions, Function& out,
                                         bool normalize) {
  LogFunction sums;
  multiplyAndMarginalize(marg_variables, functions, sums, normalize);
  out.replace(sums.variables(), sums.log_table.toDoubles());
}

void LogFunction::print(std::ostream& out) const {
  for (const Variable* variable : variables_) {
    out << variable->id() << " (" << variable->domain_size() << ") ";
  }
  out << std::endl;
}

}  // namespace skeinwalk
