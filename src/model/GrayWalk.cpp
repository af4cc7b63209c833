/*
 * Steps through assignments one digit at a time and keeps table addresses in line with them.
 * `GrayWalk::step` reads the wheel to move from the focus entries instead of searching, and
 * `TableWalk::step` then adds or subtracts that variable's stride in each table.
 */
#include "model/GrayWalk.h"

#include "model/Scope.h"
#include "support/Check.h"

namespace skeinwalk {

GrayWalk::GrayWalk(const Scope& variables) {
  wheels_.reserve(variables.size() + 1);
  for (int index = 0; index < isize(variables); ++index) {
    const int radix = variables[index]->domain_size();
    ensure(radix > 0, "domain_size() > 0");
    if (radix > 1) wheels_.push_back({index, radix, isize(wheels_)});
  }
  // Reaching this wheel ends the walk. With no variable to move it is wheel 0, so the first step
  // returns false.
  wheels_.push_back({-1, 0, isize(wheels_)});
}

bool GrayWalk::step() {
  const int next = wheels_[0].focus;
  if (next == isize(wheels_) - 1) return false;
  // This must come before the block below, which sets the focus again when wheel 0 itself reaches
  // an end.
  wheels_[0].focus = 0;
  Wheel& wheel = wheels_[next];
  last_ = next;
  change_ = wheel.direction;
  wheel.digit += change_;
  if (wheel.digit == 0 || wheel.digit == wheel.radix - 1) {
    wheel.direction = -change_;
    // With radices 2 and 3, the focus of wheel 0 after each step is 1, 0, 1, 0, 2; the 2 is the
    // last wheel, so the sixth call returns false.
    wheel.focus = wheels_[next + 1].focus;
    wheels_[next + 1].focus = next + 1;
  }
  return true;
}

// The table's first variable has stride 1. For a table over A, B, C of sizes 2, 3, 2, with C and A
// walked and B at digit 2, the strides are 6 and 1 and `base` is 4.
std::vector<int> stridesWithin(const Scope& walked, const Scope& table, int& base) {
  std::vector<int> strides(walked.size());
  base = 0;
  int stride = 1;
  for (const Variable* variable : table) {
    // A table may have any number of one-valued variables; searching for each would be quadratic.
    if (variable->domain_size() == 1) continue;
    if (const auto index = std::ranges::find(walked, variable) - walked.begin(); index < isize(walked)) {
      strides[index] = stride;
    } else {
      ensure(variable->digit() >= 0 && variable->digit() < variable->domain_size(),
             "digit() < domain_size()");
      base += stride * variable->digit();
    }
    stride *= variable->domain_size();
  }
  return strides;
}

TableWalk::TableWalk(const Scope& walked, const std::vector<const Scope*>& tables)
    : walk_(walked), addresses_(tables.size()), strides_(walked.size() * tables.size()) {
  for (int table = 0; table < isize(tables); ++table) {
    const std::vector<int> strides = stridesWithin(walked, *tables[table], addresses_[table]);
    for (int index = 0; index < isize(walked); ++index) {
      strides_[index * tables.size() + table] = strides[index];
    }
  }
}

bool TableWalk::step() {
  if (!walk_.step()) return false;
  const int row = walk_.moving() * isize(addresses_);
  for (int table = 0; table < isize(addresses_); ++table) {
    addresses_[table] += walk_.change() * strides_[row + table];
  }
  return true;
}

}  // namespace skeinwalk
