#pragma once

#include <ostream>
#include <vector>

#include "model/Function.h"
#include "model/LogTable.h"

namespace skeinwalk {

/// A factor in log space: its entries are in `log_table`, laid out like a `Function`'s, and the plain table
/// stays empty. Products and sums are right however small or far apart the entries are.
class LogFunction : public Function {
 public:
  LogTable log_table;

  LogFunction() = default;
  /// `f` restricted to its unassigned variables. A function with neither scope nor table gives 1.
  explicit LogFunction(const Function& f);
  LogFunction(Scope variables, LogTable table);

  /// Becomes the copy of the whole of `f`, assigned variables or not, in the storage it has when that is
  /// large enough. `f` must have a table.
  void assignWhole(const Function& f);

  /// `out` becomes the product summed onto those of `marg_variables` that it has. An empty list gives the
  /// constant 1.
  static void multiplyAndMarginalize(const Scope& marg_variables,
                                     const std::vector<const LogFunction*>& functions, LogFunction& out,
                                     bool normalize);
  /// The same as a plain function. Normalising happens first, in log space.
  static void multiplyAndMarginalize(const Scope& marg_variables,
                                     const std::vector<const LogFunction*>& functions, Function& out,
                                     bool normalize);

  /// Writes the scope with its domain sizes.
  void print(std::ostream& out) const;
};

}  // namespace skeinwalk
