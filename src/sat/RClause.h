#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "sat/Lit.h"
#include "sat/VariableSet.h"
#include "support/Containers.h"

namespace skeinwalk {

/// A clause with the counters that the DPLL-style solver keeps during its search. The model's CNF encoding
/// is held in the same form.
///
/// A literal is one word: the variable in bits 0 to 30, and bit 31 set when it is negated.
class RClause {
 public:
  enum Type : std::int8_t { ESSENTIAL = 0, DERIVED = 1, DELETED = 2 };

  static constexpr std::int32_t iWord(int eID_, bool bNegated_) {
    return bNegated_ ? eID_ | INT32_MIN : eID_;
  }

  /// Sorts the literals by variable. In a derived clause none of them starts as unlabeled.
  RClause(std::vector<std::int32_t> aLiteral_, Type eType_);
  /// An essential clause; the int only tells the two constructors apart.
  RClause(const VariableList& xPositive_, const VariableList& xNegative_, int);
  /// A derived clause.
  RClause(const VariableList& xPositive_, const VariableList& xNegative_);
  /// Only the first `iPermaCount_` literals are permanent, and only they are sorted.
  RClause(const std::vector<Lit>& aLiteral_, Type eType_, int iPermaCount_);

  Type eType() const { return _eType; }
  bool bIsDeleted() const { return _eType == DELETED; }
  /// From now on the clause reads as satisfied, so propagation passes it by.
  void vFlagAsDeleted();
  void vMakeEssential() { _eType = ESSENTIAL; }
  int iVariableCount() const { return isize(_aLiteral); }
  /// How many leading literals sorting and the solver consider.
  int iPermaCount() const { return _iPermaCount; }
  int eConstrainedVariable(int iWhich_) const { return _aLiteral[iWhich_] & INT32_MAX; }
  bool bIsNegated(int iWhich_) const { return _aLiteral[iWhich_] < 0; }
  Lit xLiteral(int iWhich_) const { return Lit(eConstrainedVariable(iWhich_), bIsNegated(iWhich_)); }
  std::vector<Lit> aLiterals() const;
  int iUnlabeledCount() const { return _iUnlabeledCount; }
  bool bIsSatisfied() const { return _iSatisfyingCount != 0; }

  /// -1, 0 or 1: by length, then by the variables position by position. Signs play no part.
  int iCompare(const RClause& xOther_) const;
  bool bIsEqual(const RClause& xOther_) const { return _aLiteral == xOther_._aLiteral; }
  void vSortVariableList();
  /// Writes the literals as DIMACS numbers, each followed by a blank.
  void vOutput() const;
  void vOutput(std::ostream& xOut_) const;

  /// The counters of a clause none of whose variables is labeled.
  void vResetCounts();
  /// A literal became false; gives the number still unlabeled.
  int iReduce();
  /// A false literal became unlabeled; gives the number now unlabeled, or 0 in a satisfied clause.
  int iExpand();
  void vMakeSatisfied();
  void vMakeUnsatisfied();

 private:
  std::vector<std::int32_t> _aLiteral;
  int _iSatisfyingCount = 0;
  int _iUnlabeledCount;
  int _iPermaCount;
  Type _eType;
};

}  // namespace skeinwalk
