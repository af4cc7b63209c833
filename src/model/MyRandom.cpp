/*
 * Seeds a 32-bit Mersenne twister and turns its words into integers in a range and draws from a
 * probability table. Each way of seeding fills the whole state before any output is used, so equal
 * seeds give equal streams. Whatever takes a number advances that one state, so an extra call
 * shifts all later draws.
 */
#include "model/MyRandom.h"

#include <iostream>
#include <limits>

#include "model/Function.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

constexpr int kEmptyRange = std::numeric_limits<int>::min();

std::uint32_t spread(std::uint32_t word) { return word ^ (word >> 30); }

}  // namespace

void CRandomMersenne::Init0(int seed) {
  auto& mt = twister_.mt;
  mt[0] = seed;
  for (int i = 1; i < Twister::kWords; ++i) mt[i] = 1812433253U * spread(mt[i - 1]) + i;
  twister_.mti = Twister::kWords;
}

void CRandomMersenne::RandomInit(int seed) {
  Init0(seed);
  discard(37);
}

void CRandomMersenne::RandomInitByArray(const int* seeds, int length) {
  Init0(19650218);
  // With no seeds, k % length below would divide by zero.
  if (length <= 0) return;
  auto& mt = twister_.mt;
  int i = 1;
  const auto mix = [&](std::uint32_t multiplier, std::uint32_t addend) {
    mt[i] = (mt[i] ^ (spread(mt[i - 1]) * multiplier)) + addend;
    if (++i == Twister::kWords) {
      mt[0] = mt.back();
      i = 1;
    }
  };
  for (int k = 0; k < std::max(Twister::kWords, length); ++k) {
    mix(1664525U, static_cast<std::uint32_t>(seeds[k % length]) + k % length);
  }
  for (int k = 1; k < Twister::kWords; ++k) mix(1566083941U, -i);
  mt[0] = 0x80000000U;
  twister_.mti = 0;
  discard(Twister::kWords + 1);
}

void CRandomMersenne::discard(int outputs) {
  for (int i = 0; i < outputs; ++i) BRandom();
}

int CRandomMersenne::IRandom(int min, int max) {
  if (min >= max) return min == max ? max : kEmptyRange;
  const double drawn = (static_cast<double>(max) - min + 1) * Random() + min;
  return static_cast<int>(std::min<double>(drawn, max));
}

int CRandomMersenne::IRandomX(int min, int max) {
  if (min >= max) return min == max ? max : kEmptyRange;
  constexpr std::uint64_t kOutputs = std::uint64_t{1} << 32;
  const std::uint64_t interval = std::int64_t{max} - min + 1;
  // The largest multiple of the interval within 2^32, less one. For an interval of 3 it is
  // 4294967294, so a product whose low 32 bits are 4294967295 is drawn again, and each result
  // keeps exactly 1431655765 generator outputs.
  const std::uint64_t rejection_limit = kOutputs / interval * interval - 1;
  std::uint64_t product = 0;
  do {
    product = BRandom() * interval;
  } while (product % kOutputs > rejection_limit);
  return static_cast<int>(min + static_cast<std::int64_t>(product / kOutputs));
}

int generateSample(std::vector<Double>& table, myRandom& random, bool normalize) {
  if (normalize) normalize_table(table);
  const double u = random.gen.Random();
  double sum = 0;
  int drawn = -1;
  for (int i = 0; i < isize(table); ++i) {
    // Without this skip, u = 0 would pick a leading zero entry, since 0 <= 0 holds.
    if (table[i].isZero()) continue;
    // If rounding leaves the full sum below u, the last nonzero entry is the result.
    drawn = i;
    sum = static_cast<double>(sum + table[i].value);
    if (u <= sum) break;
  }
  return drawn;
}

void FatalError(const char* text) {
  std::cout << '\n' << text << '\n';
  EndOfProgram();
  exitWith(1);
}

void EndOfProgram() { std::cout << std::endl; }

}  // namespace skeinwalk
