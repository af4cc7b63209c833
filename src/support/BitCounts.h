#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace skeinwalk {

/// For each int below a bound, a count: how many of the sets added so far hold it. The counts are kept as bit
/// planes, so that adding a set costs a few operations per word of 64 members, however many members it has.
///
/// Sets are rows of words, member n being bit n % 64 of word n / 64, as in a `BitSet`.
class BitCounts {
 public:
  /// For the ints below 64 x `words`, and counts up to `most`.
  BitCounts(std::size_t words, std::uint64_t most)
      : words_(words),
        planes_(std::max(1, static_cast<int>(std::bit_width(most)))),
        counts_(words * planes_),
        zeros_(words) {}

  void clear() { std::ranges::fill(counts_, 0); }

  /// Adds, for each int, how many of the rows hold it, when `mask` holds it too. Each row is as long as the
  /// bound of the counts.
  void addRows(const std::uint64_t* mask, std::span<const std::uint64_t* const> rows);
  /// Adds the counts of another, which counts no further than this one.
  void add(const BitCounts& other);

  /// Visits, ascending, every int whose count is not zero, with the count.
  template <class Visit>
  void forEachCount(Visit visit) const {
    for (std::size_t word = 0; word < words_; ++word) {
      const std::uint64_t* planes = planesOf(word);
      std::uint64_t any = 0;
      for (int plane = 0; plane < planes_; ++plane) any |= planes[plane];
      for (; any != 0; any &= any - 1) {
        const int bit = std::countr_zero(any);
        std::uint64_t count = 0;
        for (int plane = 0; plane < planes_; ++plane) count |= (planes[plane] >> bit & 1) << plane;
        visit(static_cast<int>(word * 64) + bit, count);
      }
    }
  }

  /// The sum of `weigh(word, bits)` x 2^plane over the words and their planes, where `bits` are the ints of
  /// that word whose count has that bit: the sum of the counts when `weigh` counts bits.
  template <class Weigh>
  std::int64_t weighed(Weigh weigh) const {
    std::int64_t sum = 0;
    for (std::size_t word = 0; word < words_; ++word) {
      const std::uint64_t* planes = planesOf(word);
      for (int plane = 0; plane < planes_; ++plane) {
        if (planes[plane] != 0) sum += weigh(word, planes[plane]) << plane;
      }
    }
    return sum;
  }

 private:
  /// Words 8 at a time: the compiler keeps the running counts in registers.
  static constexpr std::size_t kBlock = 8;

  template <std::size_t Width>
  void addBlock(const std::uint64_t* mask, std::span<const std::uint64_t* const> rows, std::size_t start);
  std::uint64_t* planesOf(std::size_t word) { return &counts_[word * planes_]; }
  const std::uint64_t* planesOf(std::size_t word) const { return &counts_[word * planes_]; }
  /// Adds 2^plane for each bit of `bits` to the counts of the word.
  void addAt(std::size_t word, int plane, std::uint64_t bits) {
    // A binary counter per bit: the carries ripple up.
    for (std::uint64_t* count = planesOf(word) + plane; bits != 0; ++count) {
      const std::uint64_t carries = *count & bits;
      *count ^= bits;
      bits = carries;
    }
  }

  std::size_t words_;
  int planes_;
  std::vector<std::uint64_t>
      counts_;  ///< The planes of word 0, lowest first, then those of word 1, and so on.
  std::vector<std::uint64_t> zeros_;  ///< A row that holds nothing, to make up the last sixteen rows.
};

}  // namespace skeinwalk
