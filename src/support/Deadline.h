#pragma once

#include <chrono>
#include <ctime>
#include <limits>

namespace skeinwalk {

/// A moment of the process's CPU clock after which a long step gives up and keeps what it has. The default
/// deadline never comes, so that a caller that sets none sees no difference.
///
/// Reading the CPU clock is a system call, so `passed` reads it at most once a millisecond of wall time; a
/// test in an inner loop costs a read of the monotonic clock.
class Deadline {
 public:
  Deadline() = default;

  /// When the process has used `seconds` of CPU time since it started.
  static Deadline atProcessSeconds(double seconds) {
    Deadline deadline;
    deadline.limit_ = seconds <= 0 ? 0 : static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC);
    return deadline;
  }
  /// `seconds` of CPU time from now.
  static Deadline in(double seconds) { return atProcessSeconds(processSecondsNow() + seconds); }
  /// The CPU time that the process has used so far.
  static double processSecondsNow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

  bool isSet() const { return limit_ != kNever; }

  /// Whether it comes within `seconds` of CPU time from now. Reads the clock every time.
  bool comesWithin(double seconds) const {
    return isSet() && (passed_ || std::clock() + seconds * CLOCKS_PER_SEC >= static_cast<double>(limit_));
  }

  /// Once true, true for good.
  bool passed() const {
    if (passed_ || !isSet()) return passed_;
    if (const auto now = std::chrono::steady_clock::now(); now >= next_reading_) {
      passed_ = std::clock() >= limit_;
      next_reading_ = now + std::chrono::milliseconds(1);
    }
    return passed_;
  }

 private:
  static constexpr std::clock_t kNever = std::numeric_limits<std::clock_t>::max();

  std::clock_t limit_ = kNever;
  mutable bool passed_ = false;
  mutable std::chrono::steady_clock::time_point next_reading_;
};

}  // namespace skeinwalk
