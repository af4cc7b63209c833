// A probe is a cheap trial propagation: it sets values and unlabeled counts, and leaves the stack, the
// reasons, the satisfying counts and the two-literal counts alone.

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

void SATSolver::_vAssume(Lit xLiteral_) {
  _aAssignment[xLiteral_.var()] = lbool(!xLiteral_.sign());
  _aUnitList.push_back(xLiteral_);
}

/// Propagates what was assumed; true on a contradiction. One of the two fast backups must follow.
bool SATSolver::_bFastUnitPropagate() {
  for (int i = 0; i < isize(_aUnitList); ++i) {
    if (_bFastFilter(_xOccurrences(~_aUnitList[i]))) return true;
  }
  return false;
}

bool SATSolver::_bFastFilter(const ClauseList& xClauses_) {
  for (RClause* pClause : xClauses_) {
    if (pClause->bIsSatisfied()) continue;
    _aProbedClause.push_back(pClause);
    const int iLeft = pClause->iReduce();
    if (iLeft == 0) return true;
    if (iLeft > 1) continue;
    // The last literal may have its value from this probe already.
    if (const std::optional<Lit> xUnit = _xFirstUnassigned(*pClause)) _vAssume(*xUnit);
  }
  return false;
}

void SATSolver::_vFastBackup() {
  for (RClause* pClause : _aProbedClause) pClause->iExpand();
  for (const Lit xLiteral : _aUnitList) _aAssignment[xLiteral.var()] = l_Undef;
  _aProbedClause.clear();
  _aUnitList.clear();
}

/// Ends a probe that did not fail.
void SATSolver::_vFastBackupScore() {
  for (const Lit xLiteral : _aUnitList) _xLastBinary[~xLiteral] = kCovered;
  _vFastBackup();
}

/// Whether a probe of the literal would meet two-literal clauses that are new since the counts were saved.
bool SATSolver::_bHasNewBinaries(Lit xLiteral_) const {
  return _xLastBinary[~xLiteral_] != kCovered && _xLastBinary[~xLiteral_] < _xBinaryCount[~xLiteral_];
}

}  // namespace skeinwalk
