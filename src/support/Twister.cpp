/*
 * Generates 32-bit pseudorandom words as the Mersenne Twister does: twist() renews the state once
 * its words are used up, and next() scrambles each word it hands out.
 */
#include "support/Twister.h"

namespace skeinwalk {

std::uint32_t Twister::next() {
  if (mti >= kWords) twist();
  std::uint32_t word = mt[mti++];
  word ^= word >> 11;
  word ^= (word << 7) & 0x9d2c5680U;
  word ^= (word << 15) & 0xefc60000U;
  return word ^ (word >> 18);
}

void Twister::twist() {
  constexpr int kShift = 397;
  // The order matters: the wrapped indices read words that this pass has already renewed.
  for (int k = 0; k < kWords; ++k) {
    const std::uint32_t joined = (mt[k] & 0x80000000U) | (mt[(k + 1) % kWords] & 0x7fffffffU);
    mt[k] = mt[(k + kShift) % kWords] ^ (joined >> 1) ^ (joined % 2 == 1 ? 0x9908b0dfU : 0U);
  }
  mti = 0;
}

}  // namespace skeinwalk
