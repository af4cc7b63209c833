// Conflict-directed backjumping.

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

/// Resolves the implied variables out of the conflict set, deepest first, until it meets a branch to blame
/// or a variable with solutions below its first value.
SATSolver::Backup SATSolver::_eBackjump() {
  _vCreateBackupClauseFromContradiction();
  while (!_xConflictSet.bIsEmpty()) {
    const RClause* pLearnt = _pLearn();
    while (!_xCurrent().pCountRecord && !_xConflictSet.bHasVariable(_eCurrentID())) _vRetract();
    if (_xCurrent().pCountRecord) return _eFailSecondValue();
    if (_xCurrent().bBranch) return _eReverseBranch(pLearnt);
    _vResolveConflictSet(*_xCurrent().pReason, _eCurrentID());
    _vRetract();
  }
  return Backup::FINISHED;
}

void SATSolver::_vCreateBackupClauseFromContradiction() {
  ++_iConflictCount;
  _xConflictSet.vClear();
  for (int i = 0; i < _pConflictFirst->iVariableCount(); ++i) {
    _xConflictSet.vAdd(_pConflictFirst->xLiteral(i));
  }
  _vResolveConflictSet(*_pConflictSecond, _eConflictVariable);
}

void SATSolver::_vResolveConflictSet(const RClause& xClause_, VariableID eID_) {
  for (int i = 0; i < xClause_.iVariableCount(); ++i) _xConflictSet.vAdd(xClause_.xLiteral(i));
  _xConflictSet.vRemove(Lit(eID_));
  _xConflictSet.vRemove(~Lit(eID_));
}

/// The conflict set as a clause that the current variable keeps. It takes no part in propagation.
const RClause* SATSolver::_pOwnConflictClause() {
  _xCurrent().pOwnedReason =
      std::make_unique<RClause>(_xConflictSet.xPlain().xList(), _xConflictSet.xNegated().xList());
  return _xCurrent().pOwnedReason.get();
}

/// The conflict set implies the other value of the current variable.
SATSolver::Backup SATSolver::_eReverseBranch(const RClause* pLearnt_) {
  const RClause* pReason = pLearnt_ != nullptr ? pLearnt_ : _pOwnConflictClause();
  const Lit xOther = ~_xTrueLiteral(_eCurrentID());
  ClauseList& xRepropagate = _xCurrent().xRepropagate;
  _vUndoClauseModifications();
  _vUnlabel();
  _vEnqueue(xOther, pReason);
  return _bNonTrivialUnitPropagate(xRepropagate) || _bUnitPropagate() ? Backup::CONTRADICTION : Backup::GO_ON;
}

}  // namespace skeinwalk
