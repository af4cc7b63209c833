#pragma once

#include <vector>

#include "model/CPT.h"
#include "model/MyRandom.h"

namespace skeinwalk {

/// A sampling function: a `CPT` with the running sums of its rows, from which one uniform number draws a
/// value.
class SF : public CPT {
 public:
  SF() = default;
  explicit SF(CPT cpt);

  /// Draws from the row of the conditioning variables' current values; `weight` is the drawn value's
  /// probability. An all-zero row gives the last value with weight zero. Sets the variable's digit only.
  void getSample(int& value, Double& weight, myRandom& random) const;

 private:
  void dump(int row) const;

  std::vector<Double> sampling_table;  ///< Row after row.
};

}  // namespace skeinwalk
