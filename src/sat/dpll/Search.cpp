// The main loop and its restarts.

#include <iostream>

#include "sat/dpll/Random.h"
#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

SATSolver::Result SATSolver::_eLoop() {
  _iLastRestart = _xRestartClock();
  for (bool bFinished = false; !bFinished;) {
    if (_bTimeLimitExpired()) return TIMEOUT;
    if (_bRestartIfDue()) break;
    if (const std::optional<Lit> xChoice = _xGiveMeTheBest()) {
      bFinished = _bBranchOn(*xChoice);
    } else if (_aStack.size() == _aAssignment.size() && _bOutputSolution()) {
      std::cout << "c   Solution limit reached. " << std::endl;
      return SATISFIABLE;
    } else {
      bFinished = _bSpecialBackup();
    }
  }
  if (_iSolutionsFound == 0) return UNSATISFIABLE;
  std::cout << "c   All solutions found." << std::endl;
  return SATISFIABLE;
}

/// Also writes the status when that is due.
bool SATSolver::_bTimeLimitExpired() {
  if (!_bUnlimitedTime && _xWallClock() - _iSolveStart >= _iTimeLimit) return true;
  if (_bStatusIsDue()) _vPrintStack();
  return false;
}

/// True when that finishes the search.
bool SATSolver::_bBranchOn(Lit xChoice_) {
  _aVariableStruct[xChoice_.var()].bBranch = true;
  _vEnqueue(_bRestartsOn ? Lit(xChoice_.var(), (genrand() & 1) != 0) : xChoice_, nullptr);
  return _bUnitPropagate() && _bBackup();
}

/// True when that finishes the search.
bool SATSolver::_bRestartIfDue() {
  if (!_bRestartsOn || _xRestartClock() - _iLastRestart <= _iRestartInterval) return false;
  std::cout << "c   Restarting." << std::endl;
  VariableStruct* pBranch = _pBackupToFirstBranch();
  const bool bContradiction =
      pBranch != nullptr && (_bNonTrivialUnitPropagate(pBranch->xRepropagate) || _bUnitPropagate());
  _iLastRestart = _xRestartClock();
  return bContradiction && _bBackup();
}

/// Unlabels down to and including the first branch variable, which keeps its `xRepropagate`; null when
/// there is none. It never passes a counting record: the stack up to there says which solutions are done.
VariableStruct* SATSolver::_pBackupToFirstBranch() {
  int iFirst = -1;
  for (int i = isize(_aStack) - 1; i >= 0 && !_xAtDepth(i).pCountRecord; --i) {
    if (_xAtDepth(i).bBranch) iFirst = i;
  }
  if (iFirst == -1) return nullptr;
  while (isize(_aStack) > iFirst + 1) _vRetract();
  VariableStruct& xBranch = _xCurrent();
  _vUndoClauseModifications();
  _vUnlabel();
  return &xBranch;
}

/// The two ways of backing up hand over to each other as often as there are branches, hence a loop.
bool SATSolver::_bBackupFrom(Backup eState_) {
  while (eState_ == Backup::CONTRADICTION || eState_ == Backup::SUBTREE_DONE) {
    eState_ = eState_ == Backup::CONTRADICTION ? _eBackjump() : _eCloseSubtrees();
  }
  return eState_ == Backup::FINISHED;
}

}  // namespace skeinwalk
