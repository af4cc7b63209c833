/*
 * Handles lists of variables as sets ordered by id, and works out the layout of tables over them.
 * The set operations walk both inputs in step, so they need scopes already sorted by id;
 * sortedScope brings an arbitrary list into that form. Table sizes and strides come from
 * multiplying domain sizes in scope order, the same order in which addresses are built. The
 * remaining functions read, set or clear the values held by the variables themselves, which
 * everyone with a pointer to them sees.
 */
#include "model/Scope.h"

#include <cstdint>
#include <limits>
#include <string>

#include "support/Check.h"

namespace skeinwalk {
namespace {

// A closure, unlike a function pointer, is inlined into the algorithms.
constexpr auto kById = [](const Variable* a, const Variable* b) {
  return less_than_comparator_variable(a, b);
};

}  // namespace

void unionInto(const Scope& a, const Scope& b, Scope& out) {
  // Empties the vector but keeps its capacity, so repeated calls with the same `out` seldom
  // allocate.
  out.clear();
  std::ranges::set_union(a, b, std::back_inserter(out), kById);
}

void intersectionInto(const Scope& a, const Scope& b, Scope& out) {
  out.clear();
  std::ranges::set_intersection(a, b, std::back_inserter(out), kById);
}

Scope unionOf(const Scope& a, const Scope& b) {
  Scope result;
  result.reserve(a.size() + b.size());
  unionInto(a, b, result);
  return result;
}

Scope intersectionOf(const Scope& a, const Scope& b) {
  Scope result;
  intersectionInto(a, b, result);
  return result;
}

Scope differenceOf(const Scope& a, const Scope& b) {
  Scope result;
  do_set_difference(a, b, result, kById);
  return result;
}

bool isWithin(const Scope& part, const Scope& whole) { return do_set_inclusion(part, whole, kById); }

Scope sortedScope(Scope variables) {
  std::ranges::sort(variables, kById);
  // Sorting by id puts repeated pointers side by side, which `unique` needs. It compares pointers,
  // not ids.
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  return variables;
}

Scope unassignedPart(Scope scope) {
  std::erase_if(scope, [](const Variable* variable) { return variable->isAssigned(); });
  return scope;
}

Scope variablesAt(const Scope& variables, const std::vector<int>& ids) {
  Scope found(ids.size());
  // An id is used as a position in `variables`; one outside it throws.
  std::ranges::transform(ids, found.begin(), [&](int id) { return variables.at(id); });
  return found;
}

std::vector<int> idsOf(const Scope& scope) {
  std::vector<int> ids(scope.size());
  std::ranges::transform(scope, ids.begin(), &Variable::id);
  return ids;
}

std::vector<int> domainSizes(const Scope& scope) {
  std::vector<int> sizes(scope.size());
  std::ranges::transform(scope, sizes.begin(), &Variable::domain_size);
  return sizes;
}

std::optional<int> addressableSize(const Scope& scope) {
  std::int64_t size = 1;
  for (const Variable* variable : scope) {
    size *= variable->domain_size();
    // Checked after each factor, so the 64-bit product cannot overflow: it is at most an int times
    // an int. Thirty-one binary variables give 2^31, one more than an int holds, so the result is
    // empty. An empty scope gives 1, the size of a constant's table.
    if (size > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(size);
}

int tableSize(const Scope& scope) {
  const std::optional<int> size = addressableSize(scope);
  if (!size) fatal("a table over " + std::to_string(scope.size()) + " variables is too large to address");
  return *size;
}

int strideOf(const Variable* variable, const Scope& scope) {
  int stride = 1;
  for (const Variable* earlier : scope) {
    // Only the variables before this one count. With domain sizes 2, 3 and 4 the strides are 1, 2
    // and 6.
    if (earlier == variable) return stride;
    stride *= earlier->domain_size();
  }
  return 0;
}

void unassignAll(const Scope& variables) {
  for (Variable* variable : variables) variable->unassign();
}

void ensureUnassigned(const Scope& variables) {
  for (const Variable* variable : variables) ensure(!variable->isAssigned(), "variables[i]->value()==-1");
}

std::vector<int> currentValues(const Scope& variables) {
  std::vector<int> values(variables.size());
  std::ranges::transform(variables, values.begin(), &Variable::value);
  return values;
}

void assignAll(const Scope& variables, const std::vector<int>& values) {
  ensure(variables.size() == values.size(), "one value per variable");
  for (int i = 0; i < isize(values); ++i) variables[i]->assign(values[i]);
}

}  // namespace skeinwalk
