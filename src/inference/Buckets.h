#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "model/Scope.h"
#include "support/Check.h"

namespace skeinwalk {

/// Where each variable stands in an order.
class OrderPositions {
 public:
  explicit OrderPositions(const std::vector<int>& order) : position_(order.size()) {
    ensure(isPermutation(order, isize(order)), "order lists each index below its length once");
    for (int k = 0; k < isize(order); ++k) position_[order[k]] = k;
  }

  int of(int var) const {
    ensure(var >= 0 && var < isize(position_), "pos!=(int)order.size()");
    return position_[var];
  }
  int of(const Variable* variable) const { return of(variable->id()); }

  /// The scope must not be empty.
  int earliest(const Scope& scope) const {
    int first = of(scope.front());
    for (const Variable* variable : scope) first = std::min(first, of(variable));
    return first;
  }

 private:
  std::vector<int> position_;
};

/// The pass that all bucket algorithms share. Each item waits in the bucket of its earliest variable; the
/// buckets are processed in order, and what one sends is filed in a later one. An item has `variables()`.
template <class Item>
class Buckets {
 public:
  explicit Buckets(const std::vector<int>& order) : positions_(order), buckets_(order.size()) {}

  void file(Item item) {
    if (item.variables().empty()) {
      constants_.push_back(std::move(item));
      return;
    }
    const int position = positions_.earliest(item.variables());
    ensure(position > current_, "pos > i");
    buckets_[position].push_back(std::move(item));
  }

  /// Calls `process(position, items)` for each bucket that is not empty when its turn comes. The items are
  /// in their order of arrival, and stay unless `process` takes them.
  template <class Process>
  void pass(Process process) {
    for (current_ = 0; current_ < isize(buckets_); ++current_) {
      if (!buckets_[current_].empty()) process(current_, buckets_[current_]);
    }
  }

  const OrderPositions& positions() const { return positions_; }
  const std::vector<Item>& at(int position) const { return buckets_[position]; }
  /// The items without variables.
  std::vector<Item>& constants() { return constants_; }

 private:
  OrderPositions positions_;
  std::vector<std::vector<Item>> buckets_;
  std::vector<Item> constants_;
  int current_ = -1;
};

}  // namespace skeinwalk
