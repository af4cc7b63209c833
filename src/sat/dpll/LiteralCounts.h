#pragma once

#include <algorithm>
#include <vector>

#include "sat/Lit.h"

namespace skeinwalk {

/// One number for each literal, such as the number of two-literal clauses that it occurs in. The counts of
/// the negated literals come first, then those of the plain ones, each indexed by variable.
class LiteralCounts {
 public:
  explicit LiteralCounts(int iVariables_)
      : _iVariables(iVariables_), _aCount(2 * static_cast<std::size_t>(iVariables_)) {}

  int& operator[](Lit xLiteral_) { return _aCount[iIndex(xLiteral_)]; }
  int operator[](Lit xLiteral_) const { return _aCount[iIndex(xLiteral_)]; }
  /// Over both literals of a variable.
  int iSum(int eID_) const { return (*this)[Lit(eID_)] + (*this)[~Lit(eID_)]; }
  void vReset() { std::ranges::fill(_aCount, 0); }

  /// By variable; valid until the counts are assigned anew.
  const int* aNegated() const { return _aCount.data(); }
  const int* aPlain() const { return _aCount.data() + _iVariables; }

 private:
  std::size_t iIndex(Lit xLiteral_) const {
    return static_cast<std::size_t>(xLiteral_.var()) + (xLiteral_.sign() ? 0 : _iVariables);
  }

  std::size_t _iVariables;
  std::vector<int> _aCount;
};

/// The counts, by variable, that the two comparisons below read: of the negated literals and of the plain
/// ones. Nothing sets them but their user, who must do so before sorting.
extern const int* aBinaryCount0;
extern const int* aBinaryCount1;

/// For sorting literal words (`RClause`: bit 31 set when negated) by the count of their literal: -1, 0 or 1
/// as the first one's is smaller than, equal to or greater than the second one's.
int compare_binary_counts(const void* pFirst_, const void* pSecond_);
/// 1 when the sum of both counts of the first word's variable is smaller than the second one's, otherwise 0.
/// A sort with it orders only the pairs whose first sum is smaller.
int compare_binary_count_sums(const void* pFirst_, const void* pSecond_);

}  // namespace skeinwalk
