/*
 * Keeps a variable's values numbered from 0 while its domain shrinks, and converts between digits
 * and table addresses. Each shrinking records where the surviving values came from, both one step
 * back and in the original domain.
 */
#include "model/Variable.h"

#include <iostream>
#include <utility>

#include "model/Scope.h"
#include "support/Check.h"

namespace skeinwalk {

Variable::Variable(int id, const std::vector<int>& domain)
    : id_(id),
      domain_size_as_read_(isize(domain)),
      domain_(domain),
      old_domain_(domain),
      value_map_(domain),
      values_as_read_(domain) {}

void Variable::updateDomain(const std::vector<bool>& new_dom) {
  ensure(new_dom.size() == domain_.size(), "new_dom.size() == domain_.size()");
  old_domain_ = domain_;
  value_map_.clear();
  for (int value = 0; value < isize(new_dom); ++value) {
    if (!new_dom[value]) continue;
    // Compacts in place: the write position never passes the read position, so no entry is lost
    // before it is read. Keeping values 1 and 3 of four leaves the original places of 1 and 3 at 0
    // and 1.
    values_as_read_[value_map_.size()] = values_as_read_[value];
    value_map_.push_back(value);
  }
  domain_.resize(value_map_.size());
  values_as_read_.resize(value_map_.size());
  if (domain_.empty()) std::cerr << "Something wrong\n";
}

void Variable::shrinkToValue() {
  updateDomain(flagsOf({value_}, domain_size()));
  // Only after the update, which needs the old value to flag what survives.
  value_ = 0;
}

void Variable::setAddress(const Scope& variables, int address) {
  // An assigned variable would ignore its scratch digit, and the address would not read back.
  ensureUnassigned(variables);
  for (Variable* variable : variables) {
    variable->addr_value_ = address % variable->domain_size();
    address /= variable->domain_size();
  }
}

int Variable::getAddress(const Scope& variables) {
  int address = 0;
  // Starts from the slowest variable. For sizes 2 and 3 with digits 1 and 2, the address goes 0,
  // 2, then 2 * 2 + 1 = 5.
  for (int i = isize(variables) - 1; i >= 0; --i) {
    address = address * variables[i]->domain_size() + variables[i]->digit();
  }
  return address;
}

int Variable::getValueAddress(const Scope& variables) {
  for (const Variable* variable : variables) ensure(variable->isAssigned(), "variables[i]->value()!=-1");
  return getAddress(variables);
}

}  // namespace skeinwalk
