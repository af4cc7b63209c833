/*
 * Stores literals as two independent variable sets, with the literal's sign as the index, 0 for
 * plain and 1 for negated, so a variable may be in both at once.
 */
#pragma once

#include <array>
#include <vector>

#include "sat/Lit.h"
#include "sat/VariableSet.h"

namespace skeinwalk {

/// A set of literals: the variables that occur plain in it and those that occur negated.
class LiteralSet {
 public:
  explicit LiteralSet(int iVariables_) : _aWithSign{VariableSet(iVariables_), VariableSet(iVariables_)} {}

  const VariableSet& xPlain() const { return _aWithSign[0]; }
  const VariableSet& xNegated() const { return _aWithSign[1]; }
  // A variable held under both signs counts twice.
  int iCount() const { return xPlain().iCount() + xNegated().iCount(); }
  bool bIsEmpty() const { return iCount() == 0; }
  bool bHas(Lit xLiteral_) const { return _aWithSign[xLiteral_.sign()].bHasVariable(xLiteral_.var()); }
  bool bHasVariable(int eID_) const { return xPlain().bHasVariable(eID_) || xNegated().bHasVariable(eID_); }

  /// The plain literals, then the negated ones.
  std::vector<Lit> aLiterals() const {
    // The list is a copy, so callers can reorder it, or clear the set, without disturbing the
    // other.
    std::vector<Lit> aLiteral;
    aLiteral.reserve(iCount());
    for (const int eID : xPlain()) aLiteral.emplace_back(eID, false);
    for (const int eID : xNegated()) aLiteral.emplace_back(eID, true);
    return aLiteral;
  }

  void vAdd(Lit xLiteral_) { _aWithSign[xLiteral_.sign()].vAddVariable(xLiteral_.var()); }
  // Removing `~Lit(3)` leaves a plain 3 in place, so dropping a variable altogether takes two
  // calls.
  void vRemove(Lit xLiteral_) { _aWithSign[xLiteral_.sign()].vRemoveVariable(xLiteral_.var()); }
  void vClear() {
    for (VariableSet& xSet : _aWithSign) xSet.vClear();
  }

 private:
  std::array<VariableSet, 2> _aWithSign;
};

}  // namespace skeinwalk
