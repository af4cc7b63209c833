// Solutions, status lines and settings on standard output.

#include <algorithm>
#include <iostream>
#include <string>

#include "sat/dpll/Debug.h"
#include "sat/dpll/SATSolver.h"

namespace skeinwalk {

/// True when the solution limit is reached.
bool SATSolver::_bOutputSolution() {
  // Counting raises this number too, once for each full assignment reached, so here it is not the
  // model count.
  ++_iSolutionsFound;
  if (_bEnumerate || _iSolutionsFound == 1) {
    std::cout << "Solution " << _iSolutionsFound << ": ";
    // Only true variables are listed, numbered from one: with the first and third of three
    // variables true, the line ends in "1 3 ".
    for (VariableID eID = 0; eID < isize(_aAssignment); ++eID) {
      if (_aAssignment[eID] == l_True) std::cout << eID + 1 << ' ';
    }
    std::cout << std::endl;
  }
  if (!_bVerifySolution()) Debug::vErrorReport("Found an invalid solution.");
  // Counting has to go through the whole space, so it never stops at a limit and leaves
  // `_xReportedCount` to the counting code.
  if (!_bEnumerate) return false;
  _xReportedCount = _iSolutionsFound;
  return _iSolutionLimit != 0 && _iSolutionsFound >= _iSolutionLimit;
}

/// Goes by the values alone, not by the counters.
bool SATSolver::_bVerifySolution() const {
  // A clause passes with one true literal; an unassigned literal does not help. A deleted clause
  // passes even with none, while an empty clause that is not deleted fails.
  return std::ranges::all_of(*_pFormula, [&](const auto& pClause_) {
    for (int i = 0; i < pClause_->iVariableCount(); ++i) {
      if (_eValue(pClause_->xLiteral(i)) == l_True) return true;
    }
    return pClause_->bIsDeleted();
  });
}

/// A yes starts the next period.
bool SATSolver::_bStatusIsDue() {
  const std::time_t iNow = _xWallClock();
  // A refusal leaves `_iLastReport` alone, so frequent calls do not push the next report back.
  if (!_bPrintStack || iNow - _iLastReport < _iPrintStackPeriod) return false;
  _iLastReport = iNow;
  return true;
}

/// The stack is shown as the lengths of the runs of implied variables around the branches.
void SATSolver::_vPrintStack() const {
  std::string xRuns;
  int iBranches = 0;
  int iImplied = 0;
  for (const VariableID eID : _aStack) {
    if (_aVariableStruct[eID].bBranch) {
      // The run before a branch is written even when it is 0. Two implied variables, a branch, one
      // implied variable and a branch give "2 1 ", as an empty last run is dropped.
      xRuns += std::to_string(iImplied) + ' ';
      ++iBranches;
      iImplied = 0;
    } else {
      ++iImplied;
    }
  }
  if (iImplied != 0) xRuns += std::to_string(iImplied);
  std::cout << "c   Stats: BD=" << iBranches << ", BP=" << _iBranchPoints << ", CD=" << _iConflictCount
            << '\n';
  if (!_bEnumerate && _iSolutionsFound > 0) {
    std::cout << "c     Solutions: " << _xReportedCount.get_str() << '\n';
  }
  std::cout << "c     Stack: " << xRuns << std::endl;
}

void SATSolver::vOutputStatusUpdateInterval() const {
  if (_bPrintStack) {
    std::cout << "c Status update interval: " << _iPrintStackPeriod << " seconds." << std::endl;
  }
}

// Belongs before `eSolve`, because the restart settings that it may change are read during the
// search.
void SATSolver::vOutputWarnings() {
  std::cout << "c Learn order: " << _iLearnOrder << "\nc Fudge factor: " << _fFudgeFactor << '\n';
  if (!_bUnlimitedTime) std::cout << "c Solution phase timeout after: " << _iTimeLimit << " seconds.\n";
  // Restarts are tested first, since they may overrule the mode and limit that the other branches
  // describe.
  if (_bRestartsOn) {
    _vOutputRestartWarnings();
  } else if (!_bEnumerate) {
    std::cout << "c Counting solutions (will output first solution if one exists)...\n";
  } else if (_iSolutionLimit == 0) {
    std::cout << "c Finding all solutions...\n";
  } else {
    std::cout << "c Finding up to " << _iSolutionLimit << " solutions...\n";
  }
  std::cout.flush();
}

void SATSolver::_vOutputRestartWarnings() {
  // The interval is held in clock ticks, so 5000000 is shown as 5 seconds.
  std::cout << "c Restart interval: " << _iRestartInterval / kTicksPerSecond << " seconds.\n";
  if (!_bEnumerate) {
    std::cout << "c WARNING: Restarts override model counting. Searching for first solution only.\n";
    _bEnumerate = true;
    // This replaces a limit set earlier: counting with a limit of 5 also ends up looking for one
    // solution. In enumeration a positive limit stays as it is.
    _iSolutionLimit = 1;
  } else if (_iSolutionLimit == 0) {
    std::cout << "c WARNING: Find all solutions not a valid option when using restarts.\n"
                 "c          Searching for first solution only.\n";
    _iSolutionLimit = 1;
  }
  std::cout << "c Finding up to " << _iSolutionLimit << " solutions with restarts.\n";
  if (_iSolutionLimit >= 2) std::cout << "c WARNING: With restarts, some solutions may be duplicates.\n";
}

}  // namespace skeinwalk
