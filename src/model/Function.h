#pragma once

#include <ostream>
#include <utility>
#include <vector>

#include "model/Double.h"
#include "model/Scope.h"
#include "sat/Lit.h"

namespace skeinwalk {

class TableWalk;
class TokenReader;
class Function;

/// Functions that an operation only reads.
struct FunctionList : std::vector<const Function*> {
  using vector::vector;
  // NOLINTBEGIN(google-explicit-constructor): either kind of list can be passed as it is.
  FunctionList(vector functions) : vector(std::move(functions)) {}
  FunctionList(const std::vector<Function*>& functions) : vector(functions.begin(), functions.end()) {}
  // NOLINTEND(google-explicit-constructor)
};

/// A factor: one `Double` per assignment of its scope, the first variable fastest.
///
///     scope (x, y), x with 2 values, y with 3:   address  0  1  2  3  4  5
///                                                x        0  1  0  1  0  1
///                                                y        0  0  1  1  2  2
///
/// An empty scope with one entry is a constant. An empty table means that the function has none, as with a
/// clause too wide to tabulate. Operations that enumerate a scope need its variables unassigned.
class Function {
 public:
  Function() = default;
  Function(Scope variables, std::vector<Double> table);
  /// Every entry is `fill`.
  Function(const Scope& variables, const Double& fill);
  Function(const Function&) = default;
  Function(Function&&) = default;
  Function& operator=(const Function&) = default;
  Function& operator=(Function&&) = default;
  virtual ~Function() = default;

  /// Every entry is 1 / |domain|.
  static Function uniform(Variable* variable);

  /// One value of a variable. A clause is the list of those that together falsify it.
  using Setting = std::pair<Variable*, int>;
  /// 1 everywhere but for `falsified` at the one assignment that has all the settings; the constant 1 when
  /// two of them contradict each other. Over more than `max_arity` variables there is no table.
  static Function clause(std::vector<Setting> falsifying, int max_arity, const Double& falsified = {});
  /// The same for literals over two-valued `variables`.
  static Function clause(const std::vector<Lit>& literals, const Scope& variables, int max_arity,
                         const Double& falsified = {});
  /// Becomes the next clause of a CNF file, whose literals are appended to `clause`. The falsifying entry is
  /// zero whatever `falsified_value` is.
  void readCNF(TokenReader& reader, const Scope& variables, std::vector<Lit>& clause, double falsified_value,
               int max_clause_arity);

  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  const Scope& variables() const { return variables_; }
  const std::vector<Double>& table() const { return table_; }
  std::vector<Double>& table() { return table_; }
  /// Keeps the id.
  void replace(Scope variables, std::vector<Double> table);

  bool hasTable() const { return !table_.empty(); }
  bool hasZero() const;
  /// The entry at the current values; every variable must be assigned.
  const Double& currentEntry() const { return table_[Variable::getValueAddress(variables_)]; }
  /// The entries for each value of `variable`, with the other variables at their digits.
  void readRow(const Variable* variable, std::vector<Double>& row) const;

  /// Drops the assigned variables, keeping the entries that agree with them.
  virtual void removeEvidence();
  /// Rebuilds the table after one `Variable::updateDomain` on every variable of the scope.
  virtual void reduceDomains();

  /// Makes the entries sum to 1, unless all are zero.
  void normalize();
  /// `out` becomes this summed onto those of `vars` that it has, normalised.
  void marginalize(const Scope& vars, Function& out) const;
  /// Multiplies by `f`, growing the scope as needed, and normalises. A constant changes nothing.
  void product(const Function& f);
  /// Divides by `f` and normalises. A constant changes nothing, nor does a variable that this lacks.
  void divide(const Function& f);
  /// Zeroes the entries that `f`, whose scope lies within this one, rules out.
  void project(const Function& f);
  /// The sum (not the mean) of the squared differences, or -1 for tables of different sizes.
  double MSE(const Function& f) const;
  void print(std::ostream& out) const;

  /// Over the union of the scopes; not normalised.
  static void dummy_product(const Function& a, const Function& b, Function& out);
  static void product(const FunctionList& functions, Function& out);
  static void divide(const Function& a, const Function& b, Function& out);
  /// A copy of `a` on which `divide(b)` has run, normalised in any case.
  static void dummy_divide(const Function& a, const Function& b, Function& out);
  /// `f` becomes the product summed onto those of `marg_variables` that it has, normalised. Every variable
  /// ranges over its whole domain, assigned or not.
  static void multiplyAndMarginalize(const Scope& marg_variables, const FunctionList& functions, Function& f);
  /// The same for unassigned variables; it also resets the id.
  static void dummy_multiplyMarginalize(const Scope& marg_variables, const FunctionList& functions,
                                        Function& f);
  static double MSE(const Function* a, const Function* b) { return a->MSE(*b); }

 protected:
  int id_ = -1;
  Scope variables_;
  std::vector<Double> table_;
};

inline bool less_than_comparator_function(const Function* a, const Function* b) { return a->id() < b->id(); }

/// True for an empty table too.
bool allzeros(const Function& f);

/// Divides every entry by the sum of all, without the floor. An all-zero table stays as it is.
void normalize_table(std::vector<Double>& table);

/// The addresses in the table of `f` of the entries of a table over `layout`, in the layout's order. A
/// variable of `f` that the layout does not list stays at its digit, and one that only the layout lists
/// leaves the entry as it is.
class LayoutWalk {
 public:
  LayoutWalk(const Function& f, const Scope& layout);

  int size() const { return size_; }
  /// Calls `visit` with each address in turn.
  template <class Visit>
  void forEach(Visit&& visit) const {
    // The fastest variables make blocks of set offsets; the others move from block to block.
    std::vector<int> digits(strides_.size());
    int from = from_;
    for (int block = 0; block < size_; block += isize(offsets_)) {
      for (const int offset : offsets_) visit(from + offset);
      for (std::size_t k = block_variables_; k < digits.size(); ++k) {
        if (++digits[k] < radixes_[k]) {
          from += strides_[k];
          break;
        }
        from -= strides_[k] * (digits[k] - 1);
        digits[k] = 0;
      }
    }
  }

 private:
  std::vector<int> radixes_;
  std::vector<int> strides_;
  int from_ = 0;
  int size_ = 1;
  std::size_t block_variables_ = 0;  ///< How many of the fastest variables make a block.
  std::vector<int> offsets_;         ///< Within a block.
};

/// The table of `f` with its variables in the order of `layout`. Those not listed stay at their digits.
std::vector<Double> tableInLayout(const Function& f, const Scope& layout);

/// The scopes of functions that all have a table, for a `TableWalk`, and their product at its addresses.
std::vector<const Scope*> scopesOf(const FunctionList& functions);
Double productAt(const TableWalk& walk, const FunctionList& functions);

}  // namespace skeinwalk
