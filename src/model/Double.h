#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

namespace skeinwalk {

/// A probability in extended precision whose zero is exact. Zero is the value +0 and nothing else: a number
/// that would underflow is raised to the floor instead, so the possible never becomes the impossible.
///
/// Only the two steps that skip the floor can hold a non-zero number whose value is 0: `divideBy` makes one
/// from a quotient that underflows altogether, and `accumulate` adds two of them. That number is held as -0:
/// every comparison, sum and product reads it as 0, yet it is not zero. So the zero needs no flag beside the
/// value, and a table entry takes the 16 bytes of one long double where a flag would double them.
struct Double {
  static constexpr long double kFloor = LDBL_MIN / 2.1;

  union {
    /// +0 for zero; -0 for a non-zero number of value 0 (see above); otherwise the number.
    long double value = 0;
    /// Never read. Beside the long double it makes a copy move the 16 bytes as a whole, where a long double
    /// alone goes through the floating-point unit: that takes longer, and a test for zero that reads the
    /// bits of a copy just stored must then wait for the store to finish.
    std::uint64_t words_[2];
  };

  constexpr Double() = default;
  /// Never zero: 0 and negative numbers give the floor. See `orZero`.
  constexpr explicit Double(long double number) : value(kFloor > number ? kFloor : number) {}
  /// Zero unless `number` is positive.
  static constexpr Double orZero(long double number) { return number > 0 ? Double(number) : Double(); }

  /// Read from the bits where long double is the x87 format, as a scan of a table need not load each entry
  /// into the floating-point unit: +0 is the one value whose sign, exponent and significand are all zero.
  /// The bits of a number just computed are in a register, though, and must first be stored and read back:
  /// see `hasZeroValue`.
  bool isZero() const {
    if constexpr (std::numeric_limits<long double>::digits == 64) {
      std::uint64_t significand = 0;
      std::uint16_t sign_and_exponent = 0;
      std::memcpy(&significand, &value, sizeof significand);
      std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&value) + sizeof significand,
                  sizeof sign_and_exponent);
      return (significand | sign_and_exponent) == 0;
    } else {
      return value == 0 && !std::signbit(value);
    }
  }
  /// The same test, by the value: for a number just computed, or one whose value is read anyway. Only a value
  /// 0 has its sign read, out of line: a compiler that read it at once would pay for every number the time
  /// that the sign takes, or store the number to read its bits.
  bool hasZeroValue() const { return value == 0 && !hasSignOfZero(value); }

  // The operators read both values unless one is zero, so they test by the value: their operands are often
  // the results of steps before.
  Double operator+(const Double& other) const {
    if (hasZeroValue()) return other;
    return other.hasZeroValue() ? *this : Double(value + other.value);
  }
  Double operator*(const Double& other) const {
    return hasZeroValue() || other.hasZeroValue() ? Double() : Double(value * other.value);
  }
  Double& operator*=(const Double& other) { return *this = *this * other; }
  /// Dividing by zero gives zero.
  Double operator/(const Double& other) const {
    return hasZeroValue() || other.hasZeroValue() ? Double() : Double(value / plain(other.value));
  }

  /// `+` in place and without the floor, for sums over a table.
  void accumulate(const Double& term) {
    if (term.isZero()) return;
    // A zero sum has the value +0, so the addition gives the term, except that +0 and -0 make +0: that sum is
    // not zero, as the term is not. The sum itself is not tested, so that it may stay in a register.
    value += term.value;
    if (value == 0) value = -0.0L;
  }
  /// `/` in place and without the floor, for normalising a table. A quotient that underflows to 0 stays
  /// non-zero.
  void divideBy(const Double& divisor) {
    if (isZero()) return;
    if (divisor.hasZeroValue()) {
      value = 0;
      return;
    }
    value /= plain(divisor.value);
    if (value == 0) value = -0.0L;
  }

  /// Zero lies below every other number.
  bool operator<(const Double& other) const {
    return !other.hasZeroValue() && (hasZeroValue() || value < other.value);
  }

  /// The value with -0 read as +0, where the sign of a zero would show: as a divisor, and in print.
  static long double plain(long double number) { return number == 0 ? 0.0L : number; }

 private:
  [[gnu::cold, gnu::noinline]] static bool hasSignOfZero(long double zero) { return std::signbit(zero); }
};

static_assert(std::numeric_limits<long double>::is_iec559, "a non-zero of value 0 is held as -0");
static_assert(sizeof(Double) == sizeof(long double) && sizeof(Double) == 16,
              "a table entry is one long double");

/// Switches the stream to fixed notation for good; zero is written as "0.0".
inline std::ostream& operator<<(std::ostream& out, const Double& number) {
  out << std::fixed;
  return number.isZero() ? out << "0.0" : out << Double::plain(number.value);
}

}  // namespace skeinwalk
