// Labeling, unit propagation and their undoing. A satisfied clause's unlabeled count stands still until the
// clause is active again, so variables must be undone in the reverse order of their labeling.

#include "sat/dpll/Random.h"
#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

bool SATSolver::_bUnitPropagate() {
  while (!_xUnitVariables.bIsEmpty()) {
    const bool bNegated = _xUnitVariables.xPlain().iCount() == 0;
    const VariableSet& xWaiting = bNegated ? _xUnitVariables.xNegated() : _xUnitVariables.xPlain();
    const Lit xUnit(xWaiting.iVariable(genrand() % xWaiting.iCount()), bNegated);
    _xUnitVariables.vRemove(xUnit);
    ensure(_xGoodList.bHasVariable(xUnit.var()), "_pGoodList->bHasVariable(_eCurrentID)");
    if (_bLabelAndFilter(xUnit)) return true;
  }
  return false;
}

/// Queues the units of a list of stored unit clauses, and empties it.
bool SATSolver::_bNonTrivialUnitPropagate(ClauseList& xUnits_) {
  bool bContradiction = false;
  for (const RClause* pClause : xUnits_) bContradiction |= _bNoteUnit(*pClause);
  xUnits_.vClear();
  if (bContradiction) _vSetContradiction();
  return bContradiction;
}

bool SATSolver::_bLabelAndFilter(Lit xLiteral_) {
  _vLabelVariable(xLiteral_);
  for (RClause* pClause : _xOccurrences(xLiteral_)) _vSatisfy(*pClause);
  return _bFilterWithClauseList(_xOccurrences(~xLiteral_));
}

void SATSolver::_vLabelVariable(Lit xLiteral_) {
  ensure(!_bIsAssigned(xLiteral_.var()), "_aAssignment[eID_] == -1");
  _aAssignment[xLiteral_.var()] = lbool(!xLiteral_.sign());
  _aDepth[xLiteral_.var()] = isize(_aStack);
  _aStack.push_back(xLiteral_.var());
  ++_iLabellings;
}

void SATSolver::_vSatisfy(RClause& xClause_) {
  if (!xClause_.bIsSatisfied() && xClause_.iUnlabeledCount() == 2) _vAddToBinaryCounts(xClause_, -1);
  xClause_.vMakeSatisfied();
}

/// Gives the number of literals still unlabeled.
int SATSolver::_iFalsifyLiteralOf(RClause& xClause_) {
  const int iLeft = xClause_.iReduce();
  if (iLeft == 2) _vAddToBinaryCounts(xClause_, 1);
  return iLeft;
}

/// Goes through the whole list even after a contradiction, because undoing does.
bool SATSolver::_bFilterWithClauseList(const ClauseList& xClauses_) {
  bool bContradiction = false;
  for (RClause* pClause : xClauses_) {
    if (!pClause->bIsSatisfied() && _iFalsifyLiteralOf(*pClause) == 1) bContradiction |= _bNoteUnit(*pClause);
  }
  if (bContradiction) _vSetContradiction();
  return bContradiction;
}

/// Queues the last literal of a unit clause, or notes the contradiction for `_vSetContradiction`.
bool SATSolver::_bNoteUnit(const RClause& xClause_) {
  const Lit xUnit = _xFirstUnassigned(xClause_).value_or(lit_Undef);
  ensure(xUnit != lit_Undef, "j < pWorkClause->iPermaCount()");
  if (!_xGoodList.bHasVariable(xUnit.var())) return false;
  const RClause*& pReason = _aVariableStruct[xUnit.var()].pReason;
  if (_xUnitVariables.bHas(~xUnit)) {
    _eConflictVariable = xUnit.var();
    _pConflictFirst = &xClause_;
    return true;
  }
  if (!_xUnitVariables.bHas(xUnit)) {
    _vEnqueue(xUnit, &xClause_);
  } else if ((_bPreferShortReasons && xClause_.iVariableCount() < pReason->iVariableCount()) ||
             (genrand() & 1) != 0) {
    pReason = &xClause_;
  }
  return false;
}

void SATSolver::_vEnqueue(Lit xLiteral_, const RClause* pReason_) {
  _xUnitVariables.vAdd(xLiteral_);
  _aVariableStruct[xLiteral_.var()].pReason = pReason_;
}

/// Completes the record of the last contradiction noted and drops the waiting units.
void SATSolver::_vSetContradiction() {
  _pConflictSecond = _aVariableStruct[_eConflictVariable].pReason;
  for (const Lit xUnit : _xUnitVariables.aLiterals()) _aVariableStruct[xUnit.var()].pReason = nullptr;
  _xUnitVariables.vClear();
}

std::optional<Lit> SATSolver::_xFirstUnassigned(const RClause& xClause_) const {
  for (int i = 0; i < xClause_.iPermaCount(); ++i) {
    if (!_bIsAssigned(xClause_.eConstrainedVariable(i))) return xClause_.xLiteral(i);
  }
  return std::nullopt;
}

void SATSolver::_vAddToBinaryCounts(const RClause& xClause_, int iChange_) {
  for (int i = 0; i < xClause_.iPermaCount(); ++i) {
    int& iCount = _xBinaryCount[xClause_.xLiteral(i)];
    iCount += iChange_;
    ensure(iCount >= 0, xClause_.bIsNegated(i) ? "_aBinaryCount0[pWorkClause->eConstrainedVariable(j)] >= 0"
                                               : "_aBinaryCount1[pWorkClause->eConstrainedVariable(j)] >= 0");
  }
}

/// Takes the current variable's value out of the clause counters. The variable stays labeled.
void SATSolver::_vUndoClauseModifications() {
  const Lit xTrue = _xTrueLiteral(_eCurrentID());
  for (RClause* pClause : _xOccurrences(~xTrue)) {
    if (pClause->iExpand() == 3) _vAddToBinaryCounts(*pClause, -1);
  }
  for (RClause* pClause : _xOccurrences(xTrue)) {
    pClause->vMakeUnsatisfied();
    if (!pClause->bIsSatisfied() && pClause->iUnlabeledCount() == 2) _vAddToBinaryCounts(*pClause, 1);
  }
  _vDeleteClauses(_xCurrent().xBoundedLearnts);
}

void SATSolver::_vUnlabel() {
  _xCurrent().bBranch = false;
  _xCurrent().pReason = nullptr;
  _aAssignment[_eCurrentID()] = l_Undef;
  _aStack.pop_back();
}

/// Backs up over the current variable.
void SATSolver::_vRetract() {
  _vUndoClauseModifications();
  _xCurrent().xRepropagate.vClear();
  _vUnlabel();
}

}  // namespace skeinwalk
