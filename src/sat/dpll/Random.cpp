/*
 * Gives random numbers from one process-wide generator, which starts from a fixed seed until
 * `sgenrand` replaces its state.
 */
#include "sat/dpll/Random.h"

#include "support/Check.h"
#include "support/Twister.h"

namespace skeinwalk {
namespace {

Twister seeded(unsigned long seed) {
  Twister twister;
  twister.mt[0] = static_cast<std::uint32_t>(seed);
  for (int i = 1; i < Twister::kWords; ++i) twister.mt[i] = 69069U * twister.mt[i - 1];
  return twister;
}

Twister& generator() {
  static Twister twister = seeded(4357);
  return twister;
}

}  // namespace

void sgenrand(unsigned long seed) { generator() = seeded(seed); }

unsigned long genrand() { return generator().next(); }

void Random::vInitRandom(int iSeed_) {
  // From zero, every state word would be zero, as each is a multiple of the last.
  ensure(iSeed_ > 0, "iSeed_ > 0");
  sgenrand(iSeed_);
}

}  // namespace skeinwalk
