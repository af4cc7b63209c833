#pragma once

namespace skeinwalk {

/// Seeds the process-wide generator of the DPLL-style solver and of the random formulas. Unseeded, it
/// starts from 4357, so runs repeat exactly.
void sgenrand(unsigned long seed);

/// The next 32-bit output.
unsigned long genrand();

struct Random {
  static void vInitRandom(int iSeed_);
};

}  // namespace skeinwalk
