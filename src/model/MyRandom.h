#pragma once

#include <cstdint>
#include <vector>

#include "model/Double.h"
#include "support/Twister.h"

namespace skeinwalk {

/// The MT19937 generator, with uniform doubles and integers on top.
class CRandomMersenne {
 public:
  explicit CRandomMersenne(int seed) { RandomInit(seed); }

  /// The standard seeding.
  void Init0(int seed);
  /// The standard seeding, less the first 37 outputs.
  void RandomInit(int seed);
  void RandomInitByArray(const int* seeds, int length);

  std::uint32_t BRandom() { return twister_.next(); }
  /// In [0, 1).
  double Random() { return BRandom() * 0x1p-32; }
  /// In [min, max], nearly uniform. The most negative int when the range is empty.
  int IRandom(int min, int max);
  /// The same, exactly uniform. A range of one number draws nothing.
  int IRandomX(int min, int max);

 private:
  void discard(int outputs);

  Twister twister_;
};

/// The generator of every sampler. All start from the same seed, so a run can be repeated.
struct myRandom {
  static constexpr int initial_seed = 1000;
  CRandomMersenne gen{initial_seed};
};

/// Draws an index of a table that sums to 1, or is made to when `normalize` is set. Always takes one number
/// from the generator, and never draws a zero entry; -1 when there is no other.
int generateSample(std::vector<Double>& table, myRandom& random, bool normalize);

/// Writes the text to standard output and ends the process with status 1.
[[noreturn]] void FatalError(const char* text);
void EndOfProgram();

}  // namespace skeinwalk
