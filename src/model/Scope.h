#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "model/Variable.h"

namespace skeinwalk {

// Set operations on sorted vectors. `out` may be one of the inputs.

template <class T, class Less = std::less<>>
void do_set_union(const std::vector<T>& a, const std::vector<T>& b, std::vector<T>& out, Less less = {}) {
  std::vector<T> result;
  result.reserve(a.size() + b.size());
  std::ranges::set_union(a, b, std::back_inserter(result), less);
  out = std::move(result);
}

/// True when the intersection is not empty.
template <class T, class Less = std::less<>>
bool do_set_intersection(const std::vector<T>& a, const std::vector<T>& b, std::vector<T>& out,
                         Less less = {}) {
  std::vector<T> result;
  result.reserve(std::min(a.size(), b.size()));
  std::ranges::set_intersection(a, b, std::back_inserter(result), less);
  out = std::move(result);
  return !out.empty();
}

template <class T, class Less = std::less<>>
void do_set_difference(const std::vector<T>& a, const std::vector<T>& b, std::vector<T>& out,
                       Less less = {}) {
  std::vector<T> result;
  result.reserve(a.size());
  std::ranges::set_difference(a, b, std::back_inserter(result), less);
  out = std::move(result);
}

/// True when every element of `a` is in `b`.
template <class T, class Less = std::less<>>
bool do_set_inclusion(const std::vector<T>& a, const std::vector<T>& b, Less less = {}) {
  return std::ranges::includes(b, a, less);
}

Scope unionOf(const Scope& a, const Scope& b);
Scope intersectionOf(const Scope& a, const Scope& b);
/// The same into `out`, in the storage it has; `out` must be neither input.
void unionInto(const Scope& a, const Scope& b, Scope& out);
void intersectionInto(const Scope& a, const Scope& b, Scope& out);
Scope differenceOf(const Scope& a, const Scope& b);
bool isWithin(const Scope& part, const Scope& whole);
/// Sorted by id, each variable once.
Scope sortedScope(Scope variables);
Scope unassignedPart(Scope scope);
/// The variables with the given ids, in the order given.
Scope variablesAt(const Scope& variables, const std::vector<int>& ids);
std::vector<int> idsOf(const Scope& scope);
std::vector<int> domainSizes(const Scope& scope);

/// The union of the scopes of a list of pointers to functions.
template <class Functions>
Scope unionOfScopes(const Functions& functions) {
  Scope all;
  for (const auto& function : functions) {
    all.insert(all.end(), function->variables().begin(), function->variables().end());
  }
  return sortedScope(std::move(all));
}

/// The number of entries of a table over the scope; empty when an int cannot address them.
std::optional<int> addressableSize(const Scope& scope);
/// The same; a table that is too large ends the process.
int tableSize(const Scope& scope);
/// How far a table's address moves when the variable's value rises by one; 0 when it is not in the scope.
int strideOf(const Variable* variable, const Scope& scope);

void unassignAll(const Scope& variables);
void ensureUnassigned(const Scope& variables);
/// The variables' values, -1 for those unassigned.
std::vector<int> currentValues(const Scope& variables);
/// Gives each variable its value; -1 unassigns it.
void assignAll(const Scope& variables, const std::vector<int>& values);

}  // namespace skeinwalk
