#include "sat/RClause.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "support/Check.h"

namespace skeinwalk {
namespace {

std::vector<std::int32_t> aWords(const VariableList& xPositive_, const VariableList& xNegative_) {
  std::vector<std::int32_t> aWord(xPositive_.begin(), xPositive_.end());
  for (const int eID : xNegative_) aWord.push_back(RClause::iWord(eID, true));
  return aWord;
}

}  // namespace

RClause::RClause(std::vector<std::int32_t> aLiteral_, Type eType_)
    : _aLiteral(std::move(aLiteral_)),
      _iUnlabeledCount(eType_ == ESSENTIAL ? isize(_aLiteral) : 0),
      _iPermaCount(isize(_aLiteral)),
      _eType(eType_) {
  vSortVariableList();
}

RClause::RClause(const VariableList& xPositive_, const VariableList& xNegative_, int)
    : RClause(aWords(xPositive_, xNegative_), ESSENTIAL) {}

RClause::RClause(const VariableList& xPositive_, const VariableList& xNegative_)
    : RClause(aWords(xPositive_, xNegative_), DERIVED) {}

int RClause::iCompare(const RClause& xOther_) const {
  if (iVariableCount() != xOther_.iVariableCount())
    return iVariableCount() > xOther_.iVariableCount() ? 1 : -1;
  for (int i = 0; i < iVariableCount(); ++i) {
    const int eMine = eConstrainedVariable(i);
    const int eOther = xOther_.eConstrainedVariable(i);
    if (eMine != eOther) return eMine > eOther ? 1 : -1;
  }
  return 0;
}

void RClause::vSortVariableList() {
  std::sort(_aLiteral.begin(), _aLiteral.begin() + _iPermaCount,
            [](std::int32_t iA_, std::int32_t iB_) { return (iA_ & INT32_MAX) < (iB_ & INT32_MAX); });
}

void RClause::vOutput() const { vOutput(std::cout); }

void RClause::vOutput(std::ostream& xOut_) const {
  for (int i = 0; i < iVariableCount(); ++i) {
    xOut_ << (bIsNegated(i) ? "-" : "") << eConstrainedVariable(i) + 1 << ' ';
  }
}

int RClause::iReduce() {
  ensure(_iSatisfyingCount == 0, "_iSatisfyingCount == 0");
  --_iUnlabeledCount;
  ensure(_iUnlabeledCount >= 0, "_iUnlabeledCount >= 0");
  return _iUnlabeledCount;
}

int RClause::iExpand() {
  if (bIsSatisfied()) return 0;
  ++_iUnlabeledCount;
  ensure(_iUnlabeledCount <= iVariableCount(), "_iUnlabeledCount <= _iVariableCount");
  return _iUnlabeledCount;
}

void RClause::vMakeSatisfied() {
  ensure(_iUnlabeledCount != 0, "_iUnlabeledCount");
  ++_iSatisfyingCount;
}

void RClause::vMakeUnsatisfied() {
  ensure(_iSatisfyingCount != 0, "_iSatisfyingCount");
  --_iSatisfyingCount;
}

}  // namespace skeinwalk
