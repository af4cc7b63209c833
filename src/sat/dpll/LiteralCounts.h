#pragma once

#include <algorithm>
#include <vector>

#include "sat/Lit.h"

namespace skeinwalk {

/// One number for each literal, such as the number of two-literal clauses that it occurs in.
class LiteralCounts {
 public:
  explicit LiteralCounts(int iVariables_) : _aCount(2 * static_cast<std::size_t>(iVariables_)) {}

  int& operator[](Lit xLiteral_) { return _aCount[xLiteral_.toInt()]; }
  int operator[](Lit xLiteral_) const { return _aCount[xLiteral_.toInt()]; }
  /// Over both literals of a variable.
  int iSum(int eID_) const { return (*this)[Lit(eID_)] + (*this)[~Lit(eID_)]; }
  void vReset() { std::ranges::fill(_aCount, 0); }

 private:
  std::vector<int> _aCount;
};

/// -1, 0 or 1 as the first literal's count is smaller than, equal to or greater than the second's.
inline int compare_binary_counts(const LiteralCounts& xCounts_, Lit xFirst_, Lit xSecond_) {
  if (xCounts_[xFirst_] == xCounts_[xSecond_]) return 0;
  return xCounts_[xFirst_] < xCounts_[xSecond_] ? -1 : 1;
}

/// 1 when the first variable's sum is smaller than the second's, otherwise 0.
inline int compare_binary_count_sums(const LiteralCounts& xCounts_, int eFirst_, int eSecond_) {
  return xCounts_.iSum(eFirst_) < xCounts_.iSum(eSecond_) ? 1 : 0;
}

}  // namespace skeinwalk
