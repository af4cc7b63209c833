#pragma once

#include <vector>

#include "model/Variable.h"

namespace skeinwalk {

/// Visits every assignment of some variables in reflected Gray order: each step moves one digit by one, in
/// constant time, and the first digit moves most often. Two and three values give
///
///     (0,0) (1,0) (1,1) (0,1) (0,2) (1,2)
///
/// One-valued variables stay at 0. The walk never writes to the variables.
class GrayWalk {
 public:
  explicit GrayWalk(const Scope& variables);

  /// False when every assignment has been visited.
  bool step();

  /// The index of the variable that the last step moved, its new digit, and the change: +1 or -1.
  int moving() const { return wheels_[last_].index; }
  int digit() const { return wheels_[last_].digit; }
  int change() const { return change_; }

 private:
  struct Wheel {
    int index;
    int radix;
    int focus;
    int digit = 0;
    int direction = 1;
  };

  std::vector<Wheel> wheels_;  ///< One per variable that can move, then one that only holds a focus.
  int last_ = 0;
  int change_ = 0;
};

/// How the address in a table over `table` moves with the variables of `walked`: one stride for each walked
/// variable, 0 for one that the table lacks. `base` becomes the address with every walked variable at 0 and
/// the table's other variables at their digits.
std::vector<int> stridesWithin(const Scope& walked, const Scope& table, int& base);

/// A `GrayWalk` that keeps the current address in each of several tables. A table's variable that is not
/// walked stays at its digit.
class TableWalk {
 public:
  TableWalk(const Scope& walked, const std::vector<const Scope*>& tables);

  bool step();
  int address(int table) const { return addresses_[table]; }
  const GrayWalk& digits() const { return walk_; }

 private:
  GrayWalk walk_;
  std::vector<int> addresses_;
  std::vector<int> strides_;  ///< One row per walked variable, one column per table.
};

}  // namespace skeinwalk
