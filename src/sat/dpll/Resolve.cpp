// Short resolvents, and the shortening of clauses by probing.

#include <algorithm>
#include <iostream>

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {
namespace {

/// The most literals that a resolvent of the two may have; -1 when none is wanted.
int iResolventLimit(const RClause& xFirst_, const RClause& xSecond_) {
  const int iFirst = xFirst_.iVariableCount();
  const int iSecond = xSecond_.iVariableCount();
  if (iFirst == 2 && iSecond == 2) return -1;
  if (iFirst == 3 && iSecond == 3) return 3;
  return std::max(iFirst, iSecond) - 1;
}

/// Nothing when the resolvent on `eID_` is a tautology or too long.
std::optional<std::vector<Lit>> aResolve(const RClause& xFirst_, const RClause& xSecond_, VariableID eID_) {
  const auto xAt = [](const RClause& xClause_, int i) {
    return i < xClause_.iVariableCount() ? xClause_.xLiteral(i) : Lit(kMaxSatVariables);
  };
  const int iLimit = iResolventLimit(xFirst_, xSecond_);
  std::vector<Lit> aLiteral;
  aLiteral.reserve(iLimit + 1);
  for (int i = 0, j = 0; isize(aLiteral) <= iLimit;) {
    const Lit xOne = xAt(xFirst_, i);
    const Lit xOther = xAt(xSecond_, j);
    const Lit xNext = xOne.var() < xOther.var() ? xOne : xOther;
    if (xNext.var() == kMaxSatVariables) return aLiteral;
    if (xOne.var() == xNext.var()) ++i;
    if (xOther.var() == xNext.var()) ++j;
    if (xNext.var() == eID_) continue;
    if (xOne == ~xOther) break;
    aLiteral.push_back(xNext);
  }
  return std::nullopt;
}

}  // namespace

/// The resolvents join the end of the instance and have their turn too.
bool SATSolver::_bResolve(int& iCount_) {
  for (int i = 0; i < _pFormula->iClauseCount(); ++i) {
    if (_bResolveClause(*_pFormula->pClause(i), iCount_)) return true;
  }
  return false;
}

bool SATSolver::_bResolveClause(const RClause& xClause_, int& iCount_) {
  for (const Lit xLiteral : xClause_.aLiterals()) {
    // A resolvent lacks this variable, so the list does not grow under the loop.
    for (const RClause* pOther : _xOccurrences(~xLiteral)) {
      if (xClause_.bIsDeleted()) return false;
      if (pOther->bIsDeleted()) continue;
      const auto aResolvent = aResolve(xClause_, *pOther, xLiteral.var());
      if (aResolvent && (aResolvent->empty() || _bAddClause(*aResolvent, RClause::DERIVED, iCount_))) {
        return true;
      }
    }
  }
  return false;
}

bool SATSolver::_bReduceClauses(int& iCount_) {
  _iLastReport = std::time(nullptr);
  for (int i = 0; i < _pFormula->iClauseCount(); ++i) {
    RClause& xClause = *_pFormula->pClause(i);
    if (xClause.bIsSatisfied() || xClause.iVariableCount() < 3) continue;
    if (_bStatusIsDue()) {
      std::cout << std::int64_t{100} * i / _pFormula->iClauseCount() << "%.." << std::flush;
    }
    if (const auto aReduced = _aReduceClause(xClause)) {
      const RClause::Type eType = xClause.eType();
      xClause.vFlagAsDeleted();
      if (_bAddClause(*aReduced, eType, iCount_)) return true;
    }
  }
  return false;
}

/// An active clause without the first literal that it can spare: the others cannot all be false.
std::optional<std::vector<Lit>> SATSolver::_aReduceClause(const RClause& xClause_) {
  for (int i = 0; i < xClause_.iVariableCount(); ++i) {
    std::vector<Lit> aOther = xClause_.aLiterals();
    aOther.erase(aOther.begin() + i);
    for (const Lit xLiteral : aOther) {
      if (!_bIsAssigned(xLiteral.var())) _vAssume(~xLiteral);
    }
    if (_bFastUnitPropagate()) {
      _vFastBackup();
      return aOther;
    }
    _vFastBackupScore();
  }
  return std::nullopt;
}

}  // namespace skeinwalk
