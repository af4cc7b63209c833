/*
 * Packs literals into sorted words and keeps two counters per clause, of its true and of its
 * unlabeled literals. A literal that turns false goes through iReduce, one that turns true through
 * vMakeSatisfied. iExpand and vMakeUnsatisfied take these steps back and have to run in reverse
 * order, because the unlabeled count stands still while a clause is satisfied.
 */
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

std::vector<std::int32_t> aWords(const std::vector<Lit>& aLiteral_) {
  std::vector<std::int32_t> aWord;
  aWord.reserve(aLiteral_.size());
  for (const Lit xLiteral : aLiteral_) aWord.push_back(RClause::iWord(xLiteral.var(), xLiteral.sign()));
  return aWord;
}

/// A satisfying count that no run of labelings and unlabelings brings to zero or past the largest int.
constexpr int kSatisfiedForGood = 1 << 30;

}  // namespace

// The counts read the member, since the parameter has been moved from by then. A derived clause
// starts at 0, so iExpand or vResetCounts must raise its count before iReduce may lower it.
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

// iPermaCount_ must lie between 0 and the number of literals, as the sort takes it for the end of
// its range.
RClause::RClause(const std::vector<Lit>& aLiteral_, Type eType_, int iPermaCount_)
    : _aLiteral(aWords(aLiteral_)),
      _iUnlabeledCount(eType_ == ESSENTIAL ? iPermaCount_ : 0),
      _iPermaCount(iPermaCount_),
      _eType(eType_) {
  vSortVariableList();
}

void RClause::vFlagAsDeleted() {
  _eType = DELETED;
  _iSatisfyingCount = kSatisfiedForGood;
}

std::vector<Lit> RClause::aLiterals() const {
  std::vector<Lit> aLiteral(_aLiteral.size());
  for (int i = 0; i < iVariableCount(); ++i) aLiteral[i] = xLiteral(i);
  return aLiteral;
}

int RClause::iCompare(const RClause& xOther_) const {
  if (iVariableCount() != xOther_.iVariableCount()) {
    return iVariableCount() > xOther_.iVariableCount() ? 1 : -1;
  }
  for (int i = 0; i < iVariableCount(); ++i) {
    const int eMine = eConstrainedVariable(i);
    const int eOther = xOther_.eConstrainedVariable(i);
    if (eMine != eOther) return eMine > eOther ? 1 : -1;
  }
  return 0;
}

void RClause::vSortVariableList() {
  // Without the mask, bit 31 would make negated words negative and put them before all the others.
  std::sort(_aLiteral.begin(), _aLiteral.begin() + _iPermaCount,
            [](std::int32_t iA_, std::int32_t iB_) { return (iA_ & INT32_MAX) < (iB_ & INT32_MAX); });
}

void RClause::vOutput() const { vOutput(std::cout); }

void RClause::vOutput(std::ostream& xOut_) const {
  for (int i = 0; i < iVariableCount(); ++i) {
    xOut_ << (bIsNegated(i) ? "-" : "") << eConstrainedVariable(i) + 1 << ' ';
  }
}

void RClause::vResetCounts() {
  _iSatisfyingCount = 0;
  _iUnlabeledCount = iVariableCount();
}

int RClause::iReduce() {
  ensure(_iSatisfyingCount == 0, "_iSatisfyingCount == 0");
  --_iUnlabeledCount;
  ensure(_iUnlabeledCount >= 0, "_iUnlabeledCount >= 0");
  return _iUnlabeledCount;
}

// A satisfied clause is passed over, as iReduce does not accept one either. With three literals, a
// false one leaves 2 and a true one keeps 2; undone backwards, vMakeUnsatisfied comes first and
// iExpand then gives 3.
int RClause::iExpand() {
  if (bIsSatisfied()) return 0;
  ++_iUnlabeledCount;
  ensure(_iUnlabeledCount <= iVariableCount(), "_iUnlabeledCount <= _iVariableCount");
  return _iUnlabeledCount;
}

// The literal that became true stays in the unlabeled count, so that count cannot be 0 here.
void RClause::vMakeSatisfied() {
  ensure(_iUnlabeledCount != 0, "_iUnlabeledCount");
  ++_iSatisfyingCount;
}

void RClause::vMakeUnsatisfied() {
  ensure(_iSatisfyingCount != 0, "_iSatisfyingCount");
  --_iSatisfyingCount;
}

}  // namespace skeinwalk
