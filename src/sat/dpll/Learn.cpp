// Learning the conflict set: permanently when it is short, otherwise for as long as it is relevant.

#include <algorithm>
#include <utility>

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

/// Null when nothing is learnt.
const RClause* SATSolver::_pLearn() {
  if (_xConflictSet.iCount() <= _iLearnOrder) {
    return _pInitializeLearnedClause(
        std::make_unique<RClause>(_xConflictSet.xPlain().xList(), _xConflictSet.xNegated().xList()),
        _xKeptLearnts);
  }
  return _bBoundedLearning && _iLearnOrder > 0 ? _pLearnBounded() : nullptr;
}

/// The deepest `_iLearnOrder` literals are the permanent ones. The next deepest is the anchor: it and the
/// rest stay false until it is unlabeled, and then the clause goes.
const RClause* SATSolver::_pLearnBounded() {
  int iAnchor = _iConflictDepthBelow(isize(_aStack));
  const int iDeepest = iAnchor;
  for (int i = 0; i < _iLearnOrder; ++i) iAnchor = _iConflictDepthBelow(iAnchor);
  // Without a branch in between, this very backup will unlabel the anchor.
  if (std::none_of(_aStack.begin() + iAnchor + 1, _aStack.begin() + iDeepest + 1,
                   [&](VariableID eID_) { return _aVariableStruct[eID_].bBranch; })) {
    return nullptr;
  }
  std::vector<Lit> aLiteral = _xConflictSet.aLiterals();
  std::partition(aLiteral.begin(), aLiteral.end(),
                 [&](Lit xLiteral_) { return _aDepth[xLiteral_.var()] > iAnchor; });
  return _pInitializeLearnedClause(std::make_unique<RClause>(aLiteral, RClause::DERIVED, _iLearnOrder),
                                   _xAtDepth(iAnchor).xBoundedLearnts);
}

/// The greatest depth less than `iDepth_` that holds a variable of the conflict set, or -1.
int SATSolver::_iConflictDepthBelow(int iDepth_) const {
  int i = iDepth_ - 1;
  while (i >= 0 && !_xConflictSet.bHasVariable(_aStack[i])) --i;
  return i;
}

/// At every branch between its two deepest literals the clause is a unit that no labeling will reveal, so
/// those branches are told of it.
const RClause* SATSolver::_pInitializeLearnedClause(std::unique_ptr<RClause> pClause_, ClauseStore& xOwner_) {
  RClause& xClause = *pClause_;
  xOwner_.vAddClause(std::move(pClause_));
  _vAddOccurrences(xClause);
  _vAddToBinaryCounts(xClause, 1);
  for (int i = _iConflictDepthBelow(isize(_aStack)) - 1; i >= 0 && !_xConflictSet.bHasVariable(_aStack[i]);
       --i) {
    if (_xAtDepth(i).bBranch) _xAtDepth(i).xRepropagate.vAddClause(&xClause);
  }
  return &xClause;
}

void SATSolver::_vDeleteClauses(ClauseStore& xClauses_) {
  for (const auto& pClause : xClauses_) {
    for (int i = 0; i < pClause->iPermaCount(); ++i) {
      ensure(!_bIsAssigned(pClause->eConstrainedVariable(i)),
             "_aAssignment[pDeleteMe->eConstrainedVariable(j)] == -1");
      _xOccurrences(pClause->xLiteral(i)).vRemoveClause(pClause.get());
    }
    if (pClause->iPermaCount() <= 2) _vAddToBinaryCounts(*pClause, -1);
  }
  xClauses_.vDestroy();
}

}  // namespace skeinwalk
