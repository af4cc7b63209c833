#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

#include "model/Double.h"

namespace skeinwalk {

/// A probability as its natural logarithm, with an exact zero. It has no limit of range, so every weight
/// and every answer travels in this form. The default is the number 1.
struct LogDouble {
  long double value = 0;
  bool is_zero = false;

  constexpr LogDouble() = default;
  /// The logarithm of 1, which is +0, is not worked out: a sampler's corrections are often 1.
  explicit LogDouble(const Double& number)
      : value(number.hasZeroValue() || number.value == 1 ? 0
                                                         : std::log(std::max(number.value, Double::kFloor))),
        is_zero(number.hasZeroValue()) {}

  /// Minus infinity gives zero.
  static constexpr LogDouble fromLog(long double logarithm) {
    LogDouble number;
    number.is_zero = logarithm == kLogOfZero;
    number.value = number.is_zero ? 0 : logarithm;
    return number;
  }
  static constexpr LogDouble zero() { return fromLog(kLogOfZero); }
  static LogDouble of(long double number) { return LogDouble(Double::orZero(number)); }

  constexpr bool isZero() const { return is_zero; }
  /// Minus infinity for zero.
  constexpr long double log() const { return is_zero ? kLogOfZero : value; }
  constexpr long double log10() const { return log() / std::numbers::ln10_v<long double>; }

  /// Whether `toDouble` meets neither the floor nor infinity.
  constexpr bool fitsDouble() const { return is_zero || (value > -11350 && value < 11350); }
  Double toDouble() const { return is_zero ? Double() : Double(std::exp(value)); }

  constexpr LogDouble& operator*=(const LogDouble& other) { return *this = *this * other; }
  constexpr LogDouble operator*(const LogDouble& other) const { return fromLog(log() + other.log()); }
  /// Dividing by zero gives zero.
  constexpr LogDouble operator/(const LogDouble& other) const {
    return other.is_zero ? zero() : fromLog(log() - other.value);
  }
  constexpr bool operator==(const LogDouble& other) const { return log() == other.log(); }

 private:
  static constexpr long double kLogOfZero = -std::numeric_limits<long double>::infinity();
};

/// Writes the number itself in the stream's format; one beyond the range of long double is written with a
/// decimal exponent of its own, as in 2.5e-13225.
inline std::ostream& operator<<(std::ostream& out, const LogDouble& number) {
  if (number.fitsDouble()) return out << number.toDouble().value;
  const long double exponent = std::floor(number.log10());
  return out << std::pow(10.0L, number.log10() - exponent) << (exponent < 0 ? "e" : "e+")
             << static_cast<long long>(exponent);
}

/// A sum of `LogDouble`s, held relative to its largest term.
class LogSum {
 public:
  void add(const LogDouble& term) {
    if (term.isZero()) return;
    if (relative_sum_ == 0 || term.value > largest_) {
      relative_sum_ = relative_sum_ == 0 ? 1 : relative_sum_ * std::exp(largest_ - term.value) + 1;
      largest_ = term.value;
    } else {
      relative_sum_ += std::exp(term.value - largest_);
    }
  }

  bool isZero() const { return relative_sum_ == 0; }
  LogDouble total() const { return LogDouble::of(relative_sum_) * LogDouble::fromLog(largest_); }
  /// Zero when `count` is 0.
  LogDouble mean(long double count) const { return total() / LogDouble::of(count); }

 private:
  long double largest_ = 0;
  long double relative_sum_ = 0;
};

}  // namespace skeinwalk
