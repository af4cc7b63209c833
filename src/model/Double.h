#pragma once

#include <cfloat>
#include <ostream>

namespace skeinwalk {

/// A probability in extended precision whose zero is exact. Zero is only ever the flag: a number that
/// would underflow is raised to the floor instead, so the possible never becomes the impossible.
struct Double {
  static constexpr long double kFloor = LDBL_MIN / 2.1;

  bool is_zero = true;
  long double value = 0;

  constexpr Double() = default;
  /// Never zero: 0 and negative numbers give the floor. See `orZero`.
  constexpr explicit Double(long double number) : is_zero(false), value(kFloor > number ? kFloor : number) {}
  /// Zero unless `number` is positive.
  static constexpr Double orZero(long double number) { return number > 0 ? Double(number) : Double(); }

  constexpr bool isZero() const { return is_zero; }

  constexpr Double operator+(const Double& other) const {
    if (is_zero || other.is_zero) return is_zero ? other : *this;
    return Double(value + other.value);
  }
  constexpr Double operator*(const Double& other) const {
    return is_zero || other.is_zero ? Double() : Double(value * other.value);
  }
  constexpr Double& operator*=(const Double& other) { return *this = *this * other; }
  /// Dividing by zero gives zero.
  constexpr Double operator/(const Double& other) const {
    return is_zero || other.is_zero ? Double() : Double(value / other.value);
  }

  /// `+` in place and without the floor, for sums over a table.
  constexpr void accumulate(const Double& term) {
    is_zero = is_zero && term.is_zero;
    value += term.value;
  }
  /// `/` in place and without the floor, for normalising a table.
  constexpr void divideBy(const Double& divisor) {
    is_zero = is_zero || divisor.is_zero;
    value = is_zero ? 0 : value / divisor.value;
  }

  /// Zero lies below every other number.
  constexpr bool operator<(const Double& other) const {
    return !other.is_zero && (is_zero || value < other.value);
  }
};

/// Switches the stream to fixed notation for good; zero is written as "0.0".
inline std::ostream& operator<<(std::ostream& out, const Double& number) {
  out << std::fixed;
  return number.isZero() ? out << "0.0" : out << number.value;
}

}  // namespace skeinwalk
