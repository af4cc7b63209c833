#pragma once

#include <chrono>
#include <ctime>

namespace skeinwalk {

/// Counts the whole CPU seconds that the process has used since the timer was made.
class Timer {
 public:
  long seconds() const { return (std::clock() - start_) / CLOCKS_PER_SEC; }

  /// Reading the CPU clock is a system call, which can cost as much as a sample. So this one works with a
  /// reading that is up to a millisecond old.
  bool timeout(long limit) const {
    if (const auto now = std::chrono::steady_clock::now(); now >= next_reading_) {
      last_seconds_ = seconds();
      next_reading_ = now + std::chrono::milliseconds(1);
    }
    return last_seconds_ >= limit;
  }

 private:
  std::clock_t start_ = std::clock();
  mutable long last_seconds_ = 0;
  mutable std::chrono::steady_clock::time_point next_reading_;
};

}  // namespace skeinwalk
