#pragma once

#include <vector>

#include "support/Containers.h"

namespace skeinwalk {

class Variable;

/// The variables of a table, sorted by id unless said otherwise. The first one varies fastest: over x with
/// two values and y with three, the entry of x = 1, y = 2 has the address 1 + 2 * 2 = 5.
using Scope = std::vector<Variable*>;

/// A discrete variable with the values 0 .. d - 1. While it is unassigned, a scratch digit stands in for its
/// value when a table is addressed.
class Variable {
 public:
  static constexpr int kUnassigned = -1;

  Variable(int id, const std::vector<int>& domain);

  /// The index in the model's `variables`, or -1 once the variable has left the model.
  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  /// The index in the model that this variable was read into or copied from, or -1.
  int orig_id() const { return orig_id_; }
  void setOrigId(int id) { orig_id_ = id; }

  const std::vector<int>& domain() const { return domain_; }
  int domain_size() const { return isize(domain_); }

  int value() const { return value_; }
  bool isAssigned() const { return value_ != kUnassigned; }
  void assign(int value) { value_ = value; }
  void unassign() { value_ = kUnassigned; }

  /// The value when assigned, else the scratch digit.
  int digit() const { return isAssigned() ? value_ : addr_value_; }
  void setDigit(int digit) { (isAssigned() ? value_ : addr_value_) = digit; }

  /// Keeps the flagged values and numbers them from 0 again.
  void updateDomain(const std::vector<bool>& new_dom);
  /// Shrinks an assigned variable's domain to its value, which becomes 0.
  void shrinkToValue();
  /// The domain before the last `updateDomain`, and the place that each current value had in it.
  const std::vector<int>& old_domain() const { return old_domain_; }
  const std::vector<int>& value_map() const { return value_map_; }
  /// The same, back through every update to the domain that the variable was made with.
  int domainSizeAsRead() const { return domain_size_as_read_; }
  int valueAsRead(int value) const { return values_as_read_[value]; }

  /// Spreads an address over the scratch digits of unassigned variables.
  static void setAddress(const Scope& variables, int address);
  static int getAddress(const Scope& variables);
  /// `getAddress` for variables that must all be assigned.
  static int getValueAddress(const Scope& variables);

 private:
  int id_;
  int orig_id_ = -1;
  int value_ = kUnassigned;
  int addr_value_ = -1;
  int domain_size_as_read_;
  std::vector<int> domain_;
  std::vector<int> old_domain_;
  std::vector<int> value_map_;
  std::vector<int> values_as_read_;
};

inline bool less_than_comparator_variable(const Variable* a, const Variable* b) { return a->id() < b->id(); }

}  // namespace skeinwalk
