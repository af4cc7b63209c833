#include "support/BitCounts.h"

#include "support/Check.h"

namespace skeinwalk {
namespace {

/// A carry-save adder: adds three bits in each position, giving the sum's twos and ones.
void addThree(std::uint64_t& twos, std::uint64_t& ones, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  const std::uint64_t odd = a ^ b;
  twos = (a & b) | (odd & c);
  ones = odd ^ c;
}

}  // namespace

// Sixteen rows at a time go through a tree of carry-save adders that keeps running ones, twos, fours and
// eights, and hands on one word of sixteens: so a row costs about seven operations a word and no branch,
// and the counters proper take one carry chain for every sixteen rows. A block of words at a time, so that
// the running counts stay at hand.
template <std::size_t Width>
void BitCounts::addBlock(const std::uint64_t* mask, std::span<const std::uint64_t* const> rows,
                         std::size_t start) {
  std::array<std::uint64_t, Width> ones{};
  std::array<std::uint64_t, Width> twos{};
  std::array<std::uint64_t, Width> fours{};
  std::array<std::uint64_t, Width> eights{};
  for (std::size_t r = 0; r < rows.size(); r += 16) {
    const auto at = [&](std::size_t k, std::size_t w) { return mask[start + w] & rows[r + k][start + w]; };
    std::array<std::uint64_t, Width> sixteens;
    for (std::size_t w = 0; w < Width; ++w) {
      std::uint64_t twos_a, twos_b, fours_a, fours_b, eights_a, eights_b;
      addThree(twos_a, ones[w], ones[w], at(0, w), at(1, w));
      addThree(twos_b, ones[w], ones[w], at(2, w), at(3, w));
      addThree(fours_a, twos[w], twos[w], twos_a, twos_b);
      addThree(twos_a, ones[w], ones[w], at(4, w), at(5, w));
      addThree(twos_b, ones[w], ones[w], at(6, w), at(7, w));
      addThree(fours_b, twos[w], twos[w], twos_a, twos_b);
      addThree(eights_a, fours[w], fours[w], fours_a, fours_b);
      addThree(twos_a, ones[w], ones[w], at(8, w), at(9, w));
      addThree(twos_b, ones[w], ones[w], at(10, w), at(11, w));
      addThree(fours_a, twos[w], twos[w], twos_a, twos_b);
      addThree(twos_a, ones[w], ones[w], at(12, w), at(13, w));
      addThree(twos_b, ones[w], ones[w], at(14, w), at(15, w));
      addThree(fours_b, twos[w], twos[w], twos_a, twos_b);
      addThree(eights_b, fours[w], fours[w], fours_a, fours_b);
      addThree(sixteens[w], eights[w], eights[w], eights_a, eights_b);
    }
    for (std::size_t w = 0; w < Width; ++w) addAt(start + w, 4, sixteens[w]);
  }
  for (std::size_t w = 0; w < Width; ++w) {
    addAt(start + w, 0, ones[w]);
    addAt(start + w, 1, twos[w]);
    addAt(start + w, 2, fours[w]);
    addAt(start + w, 3, eights[w]);
  }
}

void BitCounts::addRows(const std::uint64_t* mask, std::span<const std::uint64_t* const> rows) {
  // The last sixteen are made up with rows that hold nothing.
  std::vector<const std::uint64_t*> padded(rows.begin(), rows.end());
  padded.resize((rows.size() + 15) / 16 * 16, zeros_.data());
  std::size_t start = 0;
  for (; start + kBlock <= words_; start += kBlock) addBlock<kBlock>(mask, padded, start);
  for (; start < words_; ++start) addBlock<1>(mask, padded, start);
}

void BitCounts::add(const BitCounts& other) {
  ensure(other.words_ == words_ && other.planes_ <= planes_, "counts that fit");
  for (std::size_t word = 0; word < words_; ++word) {
    std::uint64_t* sums = planesOf(word);
    const std::uint64_t* added = other.planesOf(word);
    // A ripple-carry adder per bit.
    std::uint64_t carries = 0;
    int plane = 0;
    for (; plane < other.planes_; ++plane) {
      const std::uint64_t odd = sums[plane] ^ added[plane];
      const std::uint64_t both = sums[plane] & added[plane];
      sums[plane] = odd ^ carries;
      carries = both | (odd & carries);
    }
    addAt(word, plane, carries);
  }
}

}  // namespace skeinwalk
