// Clauses of one and two literals found by probing.

#include <algorithm>
#include <iostream>

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

bool SATSolver::_bUnitReduce(int& iCount_) {
  if (_bUnitPropagate()) return true;
  for (int iBefore = -1; iBefore != iCount_;) {
    iBefore = iCount_;
    for (VariableID eID = 0; eID < isize(_aAssignment); ++eID) {
      if (_bUnitReduceVariable(eID, iCount_)) return true;
    }
  }
  _xLastBinary.vReset();
  return false;
}

bool SATSolver::_bUnitReduceVariable(VariableID eID_, int& iCount_) {
  _xImplied.vClear();
  for (const Lit xProbe : {~Lit(eID_), Lit(eID_)}) {
    if (_bIsAssigned(eID_) || _xLastBinary[~xProbe] == kCovered || _xBinaryCount[~xProbe] == 0) continue;
    if (const std::optional<Lit> xUnit = _xProbeForConsequence(xProbe)) {
      _xLastBinary.vReset();
      if (_bAddUnit(*xUnit, iCount_)) return true;
    }
  }
  return false;
}

bool SATSolver::_bAddUnit(Lit xLiteral_, int& iCount_) {
  return _bAddClause({xLiteral_}, RClause::ESSENTIAL, iCount_) || _bUnitPropagate();
}

/// A literal that holds whatever value the probed variable has: the first that the probe of its other value
/// implied too, or else the negation of a probe that fails.
std::optional<Lit> SATSolver::_xProbeForConsequence(Lit xLiteral_) {
  _vAssume(xLiteral_);
  std::optional<Lit> xConsequence;
  if (_bFastUnitPropagate()) xConsequence = ~xLiteral_;
  const auto xCommon = std::ranges::find_if(_aUnitList, [&](Lit xUnit_) { return _xImplied.bHas(xUnit_); });
  if (xCommon != _aUnitList.end()) xConsequence = *xCommon;
  if (xConsequence) {
    _vFastBackup();
  } else {
    for (const Lit xUnit : _aUnitList) _xImplied.vAdd(xUnit);
    _vFastBackupScore();
  }
  return xConsequence;
}

bool SATSolver::_bBinaryInfer(int& iCount_) {
  if (_bUnitPropagate()) return true;
  _iLastReport = std::time(nullptr);
  const std::int64_t iVariables = isize(_aAssignment);
  std::int64_t iPairsDone = 0;
  for (VariableID eID = 0; eID < iVariables; ++eID) {
    for (const Lit xWith : {Lit(eID), ~Lit(eID)}) {
      if (!_bIsAssigned(eID) && _xBinaryCount[~xWith] > 0 && _bBinaryReduce(xWith, iCount_)) return true;
    }
    iPairsDone += iVariables - eID;
    if (_bStatusIsDue()) {
      std::cout << 100 * iPairsDone / (iVariables * (iVariables + 1) / 2) << "%.." << std::flush;
    }
  }
  return false;
}

/// Probes the later variables while `xWith_` is taken as a branch.
bool SATSolver::_bBinaryReduce(Lit xWith_, int& iCount_) {
  _xLastBinary = _xBinaryCount;
  _aVariableStruct[xWith_.var()].bBranch = true;
  _vEnqueue(xWith_, nullptr);
  bool bFailed = _bUnitPropagate();
  for (VariableID eID = xWith_.var() + 1; !bFailed && eID < isize(_aAssignment); ++eID) {
    bFailed = _bInferUnder(xWith_, eID, iCount_);
  }
  _pBackupToFirstBranch();
  ensure(!_bIsAssigned(xWith_.var()), "_aAssignment[eWith_] == -1");
  if (bFailed) return _bAddUnit(~xWith_, iCount_);
  _xLastBinary.vReset();
  return false;
}

/// Adds the two-literal clauses that probing one variable yields. Here true only means that `xWith_` fails.
bool SATSolver::_bInferUnder(Lit xWith_, VariableID eID_, int& iCount_) {
  _xImplied.vClear();
  for (const Lit xProbe : {~Lit(eID_), Lit(eID_)}) {
    if (_bIsAssigned(eID_) || !_bHasNewBinaries(xProbe)) continue;
    if (const std::optional<Lit> xUnit = _xProbeForConsequence(xProbe)) {
      _vEnqueue(*xUnit, nullptr);
      if (_bUnitPropagate() || _bAddClause({*xUnit, ~xWith_}, RClause::ESSENTIAL, iCount_)) return true;
      _xLastBinary.vReset();
    }
  }
  return false;
}

}  // namespace skeinwalk
