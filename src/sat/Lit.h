#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
#include <vector>

namespace skeinwalk {

/// A literal, coded as 2 * variable + sign, where sign 1 means negated.
class Lit {
 public:
  constexpr Lit() = default;
  constexpr explicit Lit(int variable, bool negated = false) : x_(2 * variable + (negated ? 1 : 0)) {}

  /// From a non-zero DIMACS number: 3 is variable 2, -3 its negation.
  static constexpr Lit fromDimacs(int number) { return Lit((number < 0 ? -number : number) - 1, number < 0); }
  constexpr int toDimacs() const { return sign() ? -(var() + 1) : var() + 1; }

  constexpr int var() const { return x_ >> 1; }
  constexpr bool sign() const { return (x_ & 1) != 0; }
  constexpr int toInt() const { return x_; }
  static constexpr Lit fromInt(int code) { return Lit(code / 2, code % 2 != 0); }
  constexpr Lit operator~() const { return Lit(var(), !sign()); }
  constexpr auto operator<=>(const Lit&) const = default;

 private:
  int x_ = -2;
};

/// One key for the unordered pair of two literals, as of a clause of two.
constexpr std::uint64_t pairKey(Lit a, Lit b) {
  const auto low = static_cast<std::uint64_t>(a.toInt() < b.toInt() ? a.toInt() : b.toInt());
  const auto high = static_cast<std::uint64_t>(a.toInt() < b.toInt() ? b.toInt() : a.toInt());
  return low << 32 | high;
}

/// The pairs of literals of clauses of two, to be asked after the last is added whether they hold a pair.
class LiteralPairs {
 public:
  void add(Lit a, Lit b) { keys_.push_back(pairKey(a, b)); }
  /// Between the last `add` and the first `contains`. Sorted and searched, since a hash set of as many
  /// keys would allocate a node for each.
  void seal() { std::ranges::sort(keys_); }
  bool contains(Lit a, Lit b) const { return std::ranges::binary_search(keys_, pairKey(a, b)); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::vector<std::uint64_t> keys_;
};

inline constexpr Lit lit_Undef(-1, false);
inline constexpr Lit lit_Error(-1, true);

/// The most variables whose literals fit the code.
inline constexpr int kMaxSatVariables = (1 << 30) - 1;

/// True, false or undecided, in one byte.
class lbool {
 public:
  constexpr lbool() = default;
  constexpr explicit lbool(bool truth) : code_(truth ? 1 : -1) {}

  /// Given a variable's value, the value of its literal of that sign.
  constexpr lbool operator^(bool negated) const {
    lbool result;
    result.code_ = static_cast<std::int8_t>(negated ? -code_ : code_);
    return result;
  }
  constexpr bool operator==(const lbool&) const = default;

 private:
  std::int8_t code_ = 0;
};

inline constexpr lbool l_True(true);
inline constexpr lbool l_False(false);
inline constexpr lbool l_Undef;

/// Writes one DIMACS clause line, such as "1 -2 0\n".
inline void writeClause(std::ostream& out, const std::vector<Lit>& clause) {
  for (const Lit literal : clause) out << literal.toDimacs() << ' ';
  out << "0\n";
}

}  // namespace skeinwalk
