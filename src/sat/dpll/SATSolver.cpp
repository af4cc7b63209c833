/*
 * Prepares the tables for a solve, loads the clauses into them and runs the search between two
 * readings of the wall clock. Control goes from `eSolve` through `_bInitialize` and a first unit
 * propagation to `_eLoop`, and then to a cleanup that empties the tables. Units met while loading
 * wait in `_xUnitVariables` until propagation takes them up. The preprocessor shares the
 * initialization, and also sends each clause it adds later through `_bInitializeClause`.
 */
#include "sat/dpll/SATSolver.h"

#include <iostream>

namespace skeinwalk {

void SATSolver::vSetPrintStackPeriod(long iSeconds_) {
  _bPrintStack = true;
  _iPrintStackPeriod = iSeconds_;
}

void SATSolver::vSetRestartInterval(int iSeconds_) {
  _bRestartsOn = true;
  _iRestartInterval = iSeconds_ * kTicksPerSecond;
}

SATSolver::Result SATSolver::eSolve() {
  // With a factor above 1, not even the best positive score would reach the bar for branch
  // candidates.
  ensure(_fFudgeFactor <= 1, "_fFudgeFactor <= 1");
  _iSolveStart = _iLastReport = _xWallClock();
  _iLabellings = _iBranchPoints = _iConflictCount = 0;
  // A failed initialization skips propagation, as the tables may then be only partly loaded.
  const Result eResult = _bInitialize() && !_bUnitPropagate() ? _eLoop() : UNSATISFIABLE;
  if (eResult == TIMEOUT) std::cout << "c   Timeout." << std::endl;
  // The learnt clauses and the reported count are not among these tables, so callers can still
  // fetch them afterwards.
  _vCleanup();
  _iSolveSeconds = _xWallClock() - _iSolveStart;
  return eResult;
}

/// False when the clauses contradict each other outright.
bool SATSolver::_bInitialize() {
  // Learnt clauses from the last solve must be handed over before this point; a later solve or
  // preprocessing run discards them.
  _xKeptLearnts.vDestroy();
  _iSolutionsFound = 0;
  _xRootProduct = 1;
  _xReportedCount = 0;
  _vAllocate(_pFormula->iNumVariables());
  for (VariableID eID = 0; eID < _pFormula->iNumVariables(); ++eID) _xGoodList.vAddVariableNoCheck(eID);
  for (const auto& pClause : *_pFormula) {
    // An early exit leaves the occurrence lists incomplete and unsorted, so the callers go
    // straight to cleanup.
    if (!pClause->bIsDeleted() && !_bInitializeClause(*pClause)) return false;
  }
  for (VariableStruct& xVariable : _aVariableStruct) {
    xVariable.xPlainOccurrences.vSortClausesByLength();
    xVariable.xNegatedOccurrences.vSortClausesByLength();
  }
  return true;
}

void SATSolver::_vAllocate(int iVariables_) {
  // A new vector, not a resized one, so that no occurrence list or record of an earlier run
  // survives.
  _aVariableStruct = std::vector<VariableStruct>(iVariables_);
  _aAssignment = std::vector<lbool>(iVariables_);
  _aDepth = std::vector<int>(iVariables_);
  _aBranchScore = std::vector<double>(iVariables_);
  _xUnitVariables = _xConflictSet = _xImplied = LiteralSet(iVariables_);
  _xBinaryCount = _xLastBinary = LiteralCounts(iVariables_);
  _xGoodList = _xDependSet = VariableSet(iVariables_);
  _aStack.clear();
  _xGoodReason.vClear();
}

/// Brings a clause into the search; false when it cannot be satisfied. The preprocessor adds clauses over
/// labeled variables, so the counters catch up with the assignment, false literals first.
bool SATSolver::_bInitializeClause(RClause& xClause_) {
  xClause_.vResetCounts();
  _vAddOccurrences(xClause_);
  if (xClause_.iVariableCount() == 2) _vAddToBinaryCounts(xClause_, 1);
  for (int i = 0; i < xClause_.iVariableCount(); ++i) {
    if (_eValue(xClause_.xLiteral(i)) == l_False) _iFalsifyLiteralOf(xClause_);
  }
  for (int i = 0; i < xClause_.iVariableCount(); ++i) {
    if (_eValue(xClause_.xLiteral(i)) == l_True) _vSatisfy(xClause_);
  }
  // With two of three literals false and the third open, one is left and must become a unit. An
  // empty clause also gets this far and fails there.
  return xClause_.bIsSatisfied() || xClause_.iUnlabeledCount() > 1 || _bInitializeUnaryClause(xClause_);
}

bool SATSolver::_bInitializeUnaryClause(const RClause& xClause_) {
  const std::optional<Lit> xUnit = _xFirstUnassigned(xClause_);
  if (!xUnit || _xUnitVariables.bHas(~*xUnit)) return false;
  // A literal already waiting is not queued again.
  if (!_xUnitVariables.bHas(*xUnit)) _vEnqueue(*xUnit, &xClause_);
  return true;
}

void SATSolver::_vAddOccurrences(RClause& xClause_) {
  VariableID ePrevious = -1;
  for (int i = 0; i < xClause_.iPermaCount(); ++i) {
    const VariableID eID = xClause_.eConstrainedVariable(i);
    // Starting from -1 admits variable 0, and the strict order rejects repeats: 2, 5, 5 fails at
    // the third. Resolution and subsumption walk clauses in this order.
    ensure(ePrevious < eID && eID < isize(_aVariableStruct),
           "a clause has distinct variables of the instance");
    _xOccurrences(xClause_.xLiteral(i)).vAddClause(&xClause_);
    ePrevious = eID;
  }
}

}  // namespace skeinwalk
