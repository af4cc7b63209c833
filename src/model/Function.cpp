/*
 * Builds factor tables and rearranges them when variables are assigned or domains shrink. Changes
 * of layout go through `LayoutWalk`, which lists the old addresses in the new order, so that
 * `tableInLayout` has only to copy. A shrunken domain needs its own address calculation, because
 * the table still follows the old sizes.
 */
#include "model/Function.h"

#include "model/GrayWalk.h"
#include "support/Check.h"

namespace skeinwalk {

Function::Function(Scope variables, std::vector<Double> table) {
  replace(std::move(variables), std::move(table));
}

Function::Function(const Scope& variables, const Double& fill)
    : variables_(variables), table_(tableSize(variables), fill) {}

Function Function::uniform(Variable* variable) {
  return {{variable}, Double(1.0L / variable->domain_size())};
}

Function Function::clause(std::vector<Setting> falsifying, int max_arity, const Double& falsified) {
  // Sorting brings equal settings together for `unique`. If a variable then still occurs twice in
  // a row, its values differ and the clause cannot be falsified.
  std::ranges::sort(falsifying, {}, [](const Setting& s) { return std::pair(s.first->id(), s.second); });
  falsifying.erase(std::unique(falsifying.begin(), falsifying.end()), falsifying.end());
  Scope scope;
  scope.reserve(falsifying.size());
  for (const Setting& setting : falsifying) {
    if (!scope.empty() && scope.back() == setting.first) return {{}, Double(1)};
    scope.push_back(setting.first);
  }
  // Contradictions were dealt with above, so a wide clause that always holds still becomes the
  // constant 1.
  if (isize(scope) > max_arity) return {scope, std::vector<Double>()};

  Function function(scope, Double(1));
  int address = 0;
  // With three two-valued variables at 1, 0, 1 the address is 1 * 1 + 0 * 2 + 1 * 4 = 5.
  for (const auto& [variable, value] : falsifying) address += value * strideOf(variable, scope);
  function.table_[address] = falsified;
  return function;
}

Function Function::clause(const std::vector<Lit>& literals, const Scope& variables, int max_arity,
                          const Double& falsified) {
  std::vector<Setting> falsifying;
  falsifying.reserve(literals.size());
  for (const Lit literal : literals) {
    falsifying.emplace_back(variables[literal.var()], literal.sign() ? 1 : 0);
  }
  return clause(std::move(falsifying), max_arity, falsified);
}

void Function::replace(Scope variables, std::vector<Double> table) {
  ensure(table.empty() || isize(table) == tableSize(variables), "table.size() == tableSize(variables)");
  variables_ = std::move(variables);
  table_ = std::move(table);
}

bool Function::hasZero() const { return std::ranges::any_of(table_, &Double::isZero); }

void Function::readRow(const Variable* variable, std::vector<Double>& row) const {
  const int stride = strideOf(variable, variables_);
  // Taking out the variable's own share leads to its entry for value 0. In a scope of x with 2
  // values and y with 3, at x = 1 and y = 2, the row of y starts at 5 - 2 * 2 = 1 and reads 1, 3,
  // 5.
  const int first = Variable::getAddress(variables_) - stride * variable->digit();
  row.resize(variable->domain_size());
  ensure(first >= 0 && first + stride * (isize(row) - 1) < isize(table_), "the row lies within the table");
  for (int value = 0; value < isize(row); ++value) row[value] = table_[first + stride * value];
}

void Function::removeEvidence() {
  if (!hasTable() || std::ranges::none_of(variables_, &Variable::isAssigned)) return;
  const Scope remaining = unassignedPart(variables_);
  // The assigned variables are missing from the new layout, so the walk holds them at their
  // digits. With all assigned, a constant remains.
  replace(remaining, tableInLayout(*this, remaining));
}

void Function::reduceDomains() {
  if (!hasTable()) return;
  ensureUnassigned(variables_);
  const int size = tableSize(variables_);
  // An equal size is taken to mean that no value was dropped.
  if (size == isize(table_)) return;
  std::vector<Double> reduced(size);
  for (int address = 0; address < size; ++address) {
    Variable::setAddress(variables_, address);
    int old_address = 0;
    int old_stride = 1;
    for (const Variable* variable : variables_) {
      // `value_map` leads from a new value to its old one. If x had 3 values and lost the first,
      // new x = 0 with y = 1 reads old address 1 + 3 * 1 = 4.
      old_address += old_stride * variable->value_map()[variable->digit()];
      old_stride *= isize(variable->old_domain());
    }
    ensure(old_stride == isize(table_), "the table is over the previous domains");
    reduced[address] = table_[old_address];
  }
  table_ = std::move(reduced);
}

void Function::print(std::ostream& out) const {
  out << "Variables: ";
  for (const Variable* variable : variables_) out << variable->id() << ' ';
  out << std::endl;
  for (const Double& entry : table_) out << entry << ' ';
  out << std::endl;
}

bool allzeros(const Function& f) { return std::ranges::all_of(f.table(), &Double::isZero); }

LayoutWalk::LayoutWalk(const Function& f, const Scope& layout)
    : radixes_(domainSizes(layout)), size_(tableSize(layout)) {
  // Set in the body because `from_` is declared after `strides_`: in the initialiser list, its
  // default of 0 would overwrite the start found here.
  strides_ = stridesWithin(layout, f.variables(), from_);
  constexpr int kLongestBlock = 1024;
  // Each variable taken in repeats the offsets so far, once per digit. Radixes 2 and 3 with
  // strides 3 and 1 give 0, 3 and then 0, 3, 1, 4, 2, 5. If the first variable alone exceeds the
  // limit, the block is the single offset 0.
  offsets_ = {0};
  while (block_variables_ < radixes_.size() &&
         isize(offsets_) * radixes_[block_variables_] <= kLongestBlock) {
    const int count = isize(offsets_);
    for (int digit = 1; digit < radixes_[block_variables_]; ++digit) {
      for (int i = 0; i < count; ++i) offsets_.push_back(offsets_[i] + digit * strides_[block_variables_]);
    }
    ++block_variables_;
  }
}

std::vector<Double> tableInLayout(const Function& f, const Scope& layout) {
  ensure(f.hasTable(), "!function.table().empty()");
  if (layout == f.variables()) return f.table();
  const LayoutWalk walk(f, layout);
  std::vector<Double> table;
  table.reserve(walk.size());
  walk.forEach([&](int from) { table.push_back(f.table()[from]); });
  return table;
}

}  // namespace skeinwalk
