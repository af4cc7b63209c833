// Subsumption.

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {
namespace {

/// Whether every literal of the first clause is in the second. Both are sorted by variable.
bool bSubsumes(const RClause& xPart_, const RClause& xWhole_) {
  if (xPart_.iVariableCount() > xWhole_.iVariableCount()) return false;
  int iMatched = 0;
  for (int i = 0; i < xWhole_.iVariableCount() && iMatched < xPart_.iVariableCount(); ++i) {
    if (xWhole_.xLiteral(i) == xPart_.xLiteral(iMatched)) ++iMatched;
  }
  return iMatched == xPart_.iVariableCount();
}

bool bMakesRedundant(const RClause& xPart_, const RClause& xWhole_) {
  ensure(xPart_.iVariableCount() != 0, "pClause1_->iVariableCount()");
  return xPart_.iVariableCount() < xWhole_.iVariableCount() && bSubsumes(xPart_, xWhole_);
}

/// Counting looks at the essential clauses alone, so whatever stands in for one becomes essential.
void vReplaceBy(RClause& xRedundant_, RClause& xSurvivor_) {
  if (xRedundant_.eType() == RClause::ESSENTIAL) xSurvivor_.vMakeEssential();
  xRedundant_.vFlagAsDeleted();
}

}  // namespace

void SATSolver::_vRemoveRedundancies() {
  _vRemoveDuplicates();
  for (const auto& pClause : *_pFormula) {
    if (!pClause->bIsDeleted()) _vOneSidedRedundancyCheck(*pClause);
  }
  _vCleanClauseLists();
}

/// Those that are neighbours in the sorted instance.
void SATSolver::_vRemoveDuplicates() {
  RClause* pPrevious = nullptr;
  for (const auto& pClause : *_pFormula) {
    if (pClause->bIsDeleted()) continue;
    if (pPrevious != nullptr && pClause->bIsEqual(*pPrevious)) {
      vReplaceBy(*pClause, *pPrevious);
    } else {
      pPrevious = pClause.get();
    }
  }
}

/// Deletes the longer clauses that this one subsumes. They hold all its literals, so one list has them all.
void SATSolver::_vOneSidedRedundancyCheck(RClause& xClause_) {
  const Lit xRarest = std::ranges::min(
      xClause_.aLiterals(), {}, [&](Lit xLiteral_) { return _xOccurrences(xLiteral_).iClauseCount(); });
  for (RClause* pOther : _xOccurrences(xRarest)) {
    if (!pOther->bIsDeleted() && bMakesRedundant(xClause_, *pOther)) vReplaceBy(*pOther, xClause_);
  }
}

/// True when a new clause is subsumed; otherwise deletes the clauses that it subsumes.
bool SATSolver::_bRedundancyCheck(RClause& xClause_) {
  for (int i = 0; i < xClause_.iVariableCount(); ++i) {
    for (RClause* pOther : _xOccurrences(xClause_.xLiteral(i))) {
      if (pOther->bIsDeleted() || !bSubsumes(*pOther, xClause_)) continue;
      vReplaceBy(xClause_, *pOther);
      return true;
    }
  }
  _vOneSidedRedundancyCheck(xClause_);
  return false;
}

}  // namespace skeinwalk
