#pragma once

#include <ctime>

namespace skeinwalk {

/// Counts the whole CPU seconds that the process has used since the timer was made.
struct Timer {
  std::clock_t start = std::clock();

  long seconds() const { return (std::clock() - start) / CLOCKS_PER_SEC; }
  bool timeout(long limit) const { return seconds() >= limit; }
};

}  // namespace skeinwalk
