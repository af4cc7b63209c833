#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace skeinwalk {

/// A set of the ints below a bound that can be intersected a word at a time.
class BitSet {
 public:
  BitSet() = default;
  explicit BitSet(int bound) : words_((bound + kBits - 1) / kBits) {}

  /// False for a default-made set.
  bool hasStorage() const { return !words_.empty(); }
  bool contains(int n) const { return (words_[n / kBits] & bitOf(n)) != 0; }
  void insert(int n) { words_[n / kBits] |= bitOf(n); }
  void erase(int n) { words_[n / kBits] &= ~bitOf(n); }

  /// Member n is bit n % 64 of word n / 64.
  const std::vector<std::uint64_t>& words() const { return words_; }

  /// Visits, ascending, the members among the bits of `word`, which stands for those from `64 * index` on.
  template <class Visit>
  static void forEachIn(std::uint64_t word, std::size_t index, Visit visit) {
    for (; word != 0; word &= word - 1) visit(static_cast<int>(index * kBits) + std::countr_zero(word));
  }

  /// Visits, ascending, the members that `other`, which has the same bound, has too.
  template <class Visit>
  void forEachCommon(const BitSet& other, Visit visit) const {
    for (std::size_t i = 0; i < words_.size(); ++i) forEachIn(words_[i] & other.words_[i], i, visit);
  }

 private:
  static constexpr int kBits = 64;
  static std::uint64_t bitOf(int n) { return std::uint64_t{1} << (n % kBits); }

  std::vector<std::uint64_t> words_;
};

}  // namespace skeinwalk
