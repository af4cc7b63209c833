// The choice of the next branch.

#include <algorithm>
#include <iterator>

#include "sat/dpll/Random.h"
#include "sat/dpll/SATSolver.h"

namespace skeinwalk {
namespace {

/// The product favours a variable that does much under both of its values.
double fCombine(double fOne_, double fOther_) { return fOne_ + fOther_ + 2 * fOne_ * fOther_ + 1; }

int iWeight(int iUnlabeledCount_) {
  switch (iUnlabeledCount_) {
    case 3:
      return 256;
    case 4:
      return 16;
    case 5:
      return 4;
    default:
      return 1;
  }
}

double fScoreClauseList(const ClauseList& xClauses_) {
  double fScore = 0;
  for (const RClause* pClause : xClauses_) {
    if (!pClause->bIsSatisfied()) fScore += iWeight(pClause->iUnlabeledCount());
  }
  return fScore;
}

}  // namespace

/// Nothing when the good list is all labeled. A literal whose probe fails is chosen at once: the
/// contradiction that it leads to gives its negation a reason.
std::optional<Lit> SATSolver::_xGiveMeTheBest() {
  ensure(_xUnitVariables.bIsEmpty(), "no unit is waiting");
  _aOpenVariable.clear();
  std::ranges::copy_if(_xGoodList, std::back_inserter(_aOpenVariable),
                       [&](VariableID eID_) { return !_bIsAssigned(eID_); });
  if (_aOpenVariable.empty()) return std::nullopt;
  if (std::ranges::all_of(_aOpenVariable, [&](VariableID eID_) { return _xBinaryCount.iSum(eID_) == 0; })) {
    _vComputeNoBinaryScores();
  } else if (const std::optional<Lit> xFailed = _xComputeProbeScores()) {
    return xFailed;
  }
  ++_iBranchPoints;
  _xLastBinary = _xBinaryCount;
  return _xDrawCandidate();
}

/// Stops at the first literal that fails, and gives it.
std::optional<Lit> SATSolver::_xComputeProbeScores() {
  for (const VariableID eID : _aOpenVariable) {
    const std::optional<int> iWhenTrue = _iProbeScore(Lit(eID));
    if (!iWhenTrue) return Lit(eID);
    const std::optional<int> iWhenFalse = _iProbeScore(~Lit(eID));
    if (!iWhenFalse) return ~Lit(eID);
    _aBranchScore[eID] = fCombine(*iWhenTrue, *iWhenFalse);
  }
  return std::nullopt;
}

/// How many variables the literal labels, or an estimate where no probe is worth while; nothing if it fails.
std::optional<int> SATSolver::_iProbeScore(Lit xLiteral_) {
  if (!_bHasNewBinaries(xLiteral_)) return _xBinaryCount[~xLiteral_];
  _vAssume(xLiteral_);
  if (_bFastUnitPropagate()) {
    _vFastBackup();
    return std::nullopt;
  }
  const int iLabeled = isize(_aUnitList);
  _vFastBackupScore();
  return iLabeled;
}

void SATSolver::_vComputeNoBinaryScores() {
  for (const VariableID eID : _aOpenVariable) {
    _aBranchScore[eID] =
        fCombine(fScoreClauseList(_xOccurrences(Lit(eID))), fScoreClauseList(_xOccurrences(~Lit(eID))));
  }
}

Lit SATSolver::_xDrawCandidate() {
  double fBest = 0;
  for (const VariableID eID : _aOpenVariable) fBest = std::max(fBest, _aBranchScore[eID]);
  std::erase_if(_aOpenVariable, [&](VariableID eID_) { return _aBranchScore[eID_] < fBest * _fFudgeFactor; });
  const VariableID eID = _aOpenVariable[genrand() % _aOpenVariable.size()];
  return Lit(eID, (genrand() & 1) != 0);
}

}  // namespace skeinwalk
