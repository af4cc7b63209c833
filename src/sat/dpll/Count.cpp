// Backing up from a solution, to enumerate or to count.
//
// Counting finds the independent parts of the formula on the way back. Each finished variable hands its
// record to the deepest variable that it depends on, its parent, where the counts of the children multiply.
// A branch variable then tries its second value on its own subtree alone, the good list, and adds.
//
// That is sound because every essential clause that touches a subtree is either satisfied by a variable that
// the subtree depends on, or lies wholly within the subtree and such variables. Learnt clauses need no such
// care: what is outside the good list is known to have a solution, so they rule out nothing inside it that
// the essential clauses allow.

#include <utility>

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

/// Backs up over finished variables to the next branch.
SATSolver::Backup SATSolver::_eCloseSubtrees() {
  while (!_aStack.empty()) {
    _vUndoClauseModifications();
    if (_xCurrent().bBranch) return _eTrySecondValue();
    if (!_bEnumerate) _vFinishRecord();
    _xCurrent().pCountRecord.reset();
    _xCurrent().xRepropagate.vClear();
    _vUnlabel();
  }
  ensure(_xGoodReason.iCount() == 0, "_pGoodReason->iCount() == 0");
  _vReportCount(_xRootProduct);  // Without variables there is no record, and one solution.
  return Backup::FINISHED;
}

SATSolver::Backup SATSolver::_eTrySecondValue() {
  ensure(_xCurrent().pReason == nullptr, "!pWork->pReason");
  const Lit xOther = ~_xTrueLiteral(_eCurrentID());
  SolutionInfo& xRecord = _xCurrentRecord();
  if (!_bEnumerate) {
    _xGoodReason.vAdd(xOther.var());
    xRecord.xSavedCount = std::exchange(xRecord.xCount, 1);
    _xGoodList.vClear();
    for (const VariableID eID : xRecord.aSubtree) _xGoodList.vAddVariableNoCheck(eID);
    _xGoodList.vAddVariableNoCheck(xOther.var());
  }
  _vUnlabel();
  const bool bContradiction =
      _bLabelAndFilter(xOther) || _bNonTrivialUnitPropagate(_xCurrent().xRepropagate) || _bUnitPropagate();
  return bContradiction ? Backup::CONTRADICTION : Backup::GO_ON;
}

/// The conflict set rules out the second value of the current variable.
SATSolver::Backup SATSolver::_eFailSecondValue() {
  _xCurrentRecord().xCount = 0;
  _xCurrent().pReason = _pOwnConflictClause();
  return Backup::SUBTREE_DONE;
}

SolutionInfo& SATSolver::_xCurrentRecord() {
  if (!_xCurrent().pCountRecord) _xCurrent().pCountRecord = std::make_unique<SolutionInfo>();
  return *_xCurrent().pCountRecord;
}

/// Totals the current variable's record and passes it up.
void SATSolver::_vFinishRecord() {
  SolutionInfo& xRecord = _xCurrentRecord();
  if (xRecord.xSavedCount) {
    xRecord.xCount += *xRecord.xSavedCount;
    xRecord.xSavedCount.reset();
    _xGoodReason.ePop();
  }
  _vCreateGoodReason();
  if (_xDependSet.iCount() == 0) {
    _xRootProduct *= xRecord.xCount;
    _vReportCount(_xRootProduct);
  } else {
    xRecord.aSubtree.push_back(_eCurrentID());
    xRecord.aDependency.assign(_xDependSet.begin(), _xDependSet.end());
    _vHandToParent(std::move(_xCurrent().pCountRecord), _eFindDeepestID(_xDependSet.xList()));
  }
}

/// Collects in `_xDependSet` what the current variable and its subtree depend on. An implied variable needs
/// the clauses of both its literals too: it may be free once an earlier branch has its other value.
void SATSolver::_vCreateGoodReason() {
  _xDependSet.vClear();
  for (const VariableID eID : _xCurrentRecord().aDependency) _xDependSet.vAddVariable(eID);
  for (const Lit xLiteral : {~Lit(_eCurrentID()), Lit(_eCurrentID())}) {
    for (const RClause* pClause : _xOccurrences(xLiteral)) {
      if (pClause->eType() == RClause::ESSENTIAL) _vUpdateGoodReason(*pClause);
    }
  }
  if (_xCurrent().pReason != nullptr) _vDependOnAssigned(*_xCurrent().pReason);
  // Whatever is counted under a second value belongs to that branch.
  if (_xGoodReason.iCount() != 0) _xDependSet.vAddVariable(_xGoodReason.eTop());
  _xDependSet.vRemoveVariableCheck(_eCurrentID());
}

/// A clause that earlier variables satisfy depends on the earliest of them; an active one, on all that
/// shortened it.
void SATSolver::_vUpdateGoodReason(const RClause& xClause_) {
  if (!xClause_.bIsSatisfied()) {
    _vDependOnAssigned(xClause_);
    return;
  }
  int iEarliest = _aDepth[_eCurrentID()];
  for (int i = 0; i < xClause_.iPermaCount(); ++i) {
    const Lit xLiteral = xClause_.xLiteral(i);
    if (_eValue(xLiteral) == l_True) iEarliest = std::min(iEarliest, _aDepth[xLiteral.var()]);
  }
  ensure(iEarliest != _aDepth[_eCurrentID()], "iEarliest != 9999999");
  _xDependSet.vAddVariable(_aStack[iEarliest]);
}

void SATSolver::_vDependOnAssigned(const RClause& xClause_) {
  for (int i = 0; i < xClause_.iVariableCount(); ++i) {
    const VariableID eID = xClause_.eConstrainedVariable(i);
    if (_bIsAssigned(eID)) _xDependSet.vAddVariable(eID);
  }
}

VariableID SATSolver::_eFindDeepestID(const VariableList& xList_) const {
  return *std::ranges::max_element(xList_, {}, [&](VariableID eID_) { return _aDepth[eID_]; });
}

void SATSolver::_vHandToParent(std::unique_ptr<SolutionInfo> pRecord_, VariableID eParentID_) {
  const auto vAppend = [](std::vector<VariableID>& aTo_, const std::vector<VariableID>& aFrom_) {
    aTo_.insert(aTo_.end(), aFrom_.begin(), aFrom_.end());
  };
  std::unique_ptr<SolutionInfo>& pParent = _aVariableStruct[eParentID_].pCountRecord;
  if (pParent) {
    vAppend(pParent->aDependency, pRecord_->aDependency);
    // The second value goes over the same variables as the first.
    if (!pParent->xSavedCount) vAppend(pParent->aSubtree, pRecord_->aSubtree);
    pParent->xCount *= pRecord_->xCount;
  } else {
    pParent = std::move(pRecord_);
  }
  _vReportCount(pParent->xCount);
}

/// Each part's count is a lower bound of the whole, because the other parts have solutions.
void SATSolver::_vReportCount(const mpz_class& xCount_) {
  if (xCount_ > _xReportedCount) _xReportedCount = xCount_;
}

}  // namespace skeinwalk
