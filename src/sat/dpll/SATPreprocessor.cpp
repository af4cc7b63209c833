// The passes of the preprocessor. It only adds consequences and deletes subsumed clauses, so the solutions
// stay the same. A deleted clause keeps its memory until the end, as it may still be a reason.

#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>

#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

const int* aBinaryCount0 = nullptr;
const int* aBinaryCount1 = nullptr;

namespace {

int iBinaryCountOf(const void* pWord_) {
  std::int32_t iWord = 0;
  std::memcpy(&iWord, pWord_, sizeof iWord);
  const int eID = iWord & INT32_MAX;
  return iWord < 0 ? aBinaryCount0[eID] : aBinaryCount1[eID];
}

int iBinaryCountSumOf(const void* pWord_) {
  std::int32_t iWord = 0;
  std::memcpy(&iWord, pWord_, sizeof iWord);
  const int eID = iWord & INT32_MAX;
  return aBinaryCount0[eID] + aBinaryCount1[eID];
}

}  // namespace

int compare_binary_counts(const void* pFirst_, const void* pSecond_) {
  const int iFirst = iBinaryCountOf(pFirst_);
  const int iSecond = iBinaryCountOf(pSecond_);
  if (iFirst == iSecond) return 0;
  return iFirst < iSecond ? -1 : 1;
}

int compare_binary_count_sums(const void* pFirst_, const void* pSecond_) {
  return iBinaryCountSumOf(pFirst_) < iBinaryCountSumOf(pSecond_) ? 1 : 0;
}

bool SATSolver::bPreprocess(int iLevel_, int iIterations_) {
  ensure(iLevel_ >= 0 && iLevel_ <= 3, "the level is between 0 and 3");
  if (iLevel_ == 0) return false;
  bool bUnsatisfiable = true;
  if (_bInitialize()) {
    const std::time_t iStart = _iLastReport = std::time(nullptr);
    const int iInitialCount = _pFormula->iClauseCount();
    std::cout << "c Processing instance: sorting clauses..." << std::flush;
    _pFormula->vSortClausesByLength();
    std::cout << "\nc   removing redundancies..." << std::flush;
    _vRemoveRedundancies();
    bUnsatisfiable = _bPreprocessPasses(iLevel_, iIterations_ == -1 ? 99999 : iIterations_);
    _vCleanup(iStart, iInitialCount);
  }
  _vCleanup();
  return bUnsatisfiable;
}

/// New units alone call for no further pass, since unit reduction runs until it finds none.
bool SATSolver::_bPreprocessPasses(int iLevel_, int iLimit_) {
  for (int iPass = 1;; ++iPass) {
    int iUnits = 0;
    int iChanges = 0;
    if (_bRunStep("unit reducing", &SATSolver::_bUnitReduce, "unary clauses identified", iUnits)) return true;
    if (iLevel_ >= 2 && _bRunStep("binary inferring", &SATSolver::_bBinaryInfer,
                                  "unary+binary clauses identified", iChanges)) {
      return true;
    }
    if (_bRunStep("resolving", &SATSolver::_bResolve, "resolutions performed", iChanges)) return true;
    if (iLevel_ == 3 &&
        _bRunStep("reducing clauses", &SATSolver::_bReduceClauses, "clauses reduced", iChanges)) {
      return true;
    }
    if (iChanges == 0 || iPass >= iLimit_) return false;
  }
}

/// Adds the number of new clauses to `iTotal_`.
bool SATSolver::_bRunStep(const char* aDoing_, bool (SATSolver::*pStep_)(int&), const char* aDone_,
                          int& iTotal_) {
  std::cout << "\nc   " << aDoing_ << "..." << std::flush;
  int iCount = 0;
  if ((this->*pStep_)(iCount)) return true;
  std::cout << iCount << ' ' << aDone_ << '.' << std::flush;
  if (iCount > 0) _vCleanClauseLists();
  iTotal_ += iCount;
  return false;
}

/// Adds and counts a consequence unless it is subsumed. It joins the instance even when it shows the formula
/// unsatisfiable, because the clauses that it subsumes are gone by then.
bool SATSolver::_bAddClause(const std::vector<Lit>& aLiteral_, RClause::Type eType_, int& iCount_) {
  auto pClause = std::make_unique<RClause>(aLiteral_, eType_, isize(aLiteral_));
  RClause& xClause = *pClause;
  if (_bRedundancyCheck(xClause)) return false;
  _pFormula->vAddClause(std::move(pClause));
  ++iCount_;
  return !_bInitializeClause(xClause);
}

void SATSolver::_vCleanClauseLists() {
  for (VariableStruct& xVariable : _aVariableStruct) {
    xVariable.xPlainOccurrences.vRemoveDeletedClauses();
    xVariable.xNegatedOccurrences.vRemoveDeletedClauses();
  }
}

void SATSolver::_vCleanup(std::time_t iStart_, int iInitialCount_) {
  _pFormula->vDestroyDeletedClauses();
  std::cout << "\nc Processing phase stats: \n"
            << "c   Initial clause count       : " << iInitialCount_ << '\n'
            << "c   New clause count           : " << _pFormula->iClauseCount() << '\n'
            << "c   Seconds elapsed (real time): " << std::time(nullptr) - iStart_ << " seconds."
            << std::endl;
}

}  // namespace skeinwalk
