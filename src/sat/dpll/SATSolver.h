#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sat/Lit.h"
#include "sat/SATInstance.h"
#include "sat/dpll/LiteralCounts.h"
#include "sat/dpll/LiteralSet.h"
#include "sat/dpll/VariableStruct.h"

namespace skeinwalk {

/// A depth-first search with failed-literal branching, backjumping and learning that finds, enumerates or
/// counts the solutions of a formula. It reports on standard output and draws from `genrand`.
///
///     SATSolver xSolver(&xInstance);
///     xSolver._bEnumerate = false;
///     if (xSolver.eSolve() != SATSolver::TIMEOUT) use(xSolver.xSolutionCount());
///
/// No clause may name a variable twice, and the instance's derived clauses must follow from its essential
/// ones.
class SATSolver {
 public:
  enum Result : std::int8_t { UNSATISFIABLE = 0, SATISFIABLE = 1, TIMEOUT = 2 };

  /// The instance must outlive the solver. Its clauses hold the search's counters, so it serves one solve
  /// at a time.
  explicit SATSolver(SATInstance* pFormula_) : _pFormula(pFormula_) {}

  Result eSolve();

  /// Simplifies the instance and keeps its solutions; true when it is found to have none. Level 0 does
  /// nothing, 1 probes for units and resolves, 2 also probes for two-literal clauses, 3 also shortens
  /// clauses. It makes at most `iIterations_` passes; -1 stands for 99999.
  bool bPreprocess(int iLevel_, int iIterations_);

  /// Hands the clauses that the last solve learnt permanently to the instance.
  void vIncorporateLearnedClauses() { _xKeptLearnts.vMoveClausesTo(*_pFormula); }

  /// In counting, the number of assignments to all the variables that satisfy the formula (after a timeout,
  /// a lower bound). In enumeration, the number of solutions written.
  const mpz_class& xSolutionCount() const { return _xReportedCount; }
  std::int64_t iLabellings() const { return _iLabellings; }
  std::int64_t iBranchPoints() const { return _iBranchPoints; }
  std::int64_t iConflictCount() const { return _iConflictCount; }
  long iSolveSeconds() const { return _iSolveSeconds; }

  void vSetPrintStackPeriod(long iSeconds_);
  /// Turns restarts on. An interval too short for one descent keeps the search from ever finishing.
  void vSetRestartInterval(int iSeconds_);
  void vOutputStatusUpdateInterval() const;
  /// Writes the settings. With restarts it also turns counting, or finding all solutions, into finding one.
  void vOutputWarnings();

  bool _bEnumerate = true;  ///< Write the solutions; false counts them.
  int _iSolutionLimit = 1;  ///< How many to write; 0 means all.
  bool _bUnlimitedTime = false;
  long _iTimeLimit = 43200;          ///< Wall-clock seconds.
  int _iLearnOrder = 3;              ///< Conflict sets up to this size are learnt permanently.
  bool _bBoundedLearning = true;     ///< Larger ones are kept for as long as they are relevant.
  bool _bPreferShortReasons = true;  ///< A shorter clause replaces the reason of a waiting unit.
  float _fFudgeFactor = 0.9F;        ///< A branch candidate has at least this fraction of the best score.
  bool _bPrintStack = true;          ///< Write status lines.
  /// The CPU clock that restarts go by, in millionths of a second.
  std::function<std::clock_t()> _xRestartClock = [] { return std::clock(); };
  /// The wall clock that the time limit and the status lines go by, in seconds.
  std::function<std::time_t()> _xWallClock = [] { return std::time(nullptr); };

 private:
  /// Where a step of backing up leaves the search.
  enum class Backup : std::int8_t { GO_ON, CONTRADICTION, SUBTREE_DONE, FINISHED };

  static constexpr long kTicksPerSecond = 1000000;
  /// In `_xLastBinary`: a probe that did not fail made the literal false, so its own probe cannot fail.
  static constexpr int kCovered = -1;

  lbool _eValue(Lit xLiteral_) const { return _aAssignment[xLiteral_.var()] ^ xLiteral_.sign(); }
  bool _bIsAssigned(VariableID eID_) const { return _aAssignment[eID_] != l_Undef; }
  Lit _xTrueLiteral(VariableID eID_) const { return Lit(eID_, _aAssignment[eID_] == l_False); }
  VariableID _eCurrentID() const { return _aStack.back(); }
  VariableStruct& _xCurrent() { return _aVariableStruct[_eCurrentID()]; }
  VariableStruct& _xAtDepth(int iDepth_) { return _aVariableStruct[_aStack[iDepth_]]; }
  ClauseList& _xOccurrences(Lit xLiteral_) {
    VariableStruct& xVariable = _aVariableStruct[xLiteral_.var()];
    return xLiteral_.sign() ? xVariable.xNegatedOccurrences : xVariable.xPlainOccurrences;
  }

  // SATSolver.cpp
  bool _bInitialize();
  void _vAllocate(int iVariables_);
  void _vCleanup() { _vAllocate(0); }
  bool _bInitializeClause(RClause& xClause_);
  bool _bInitializeUnaryClause(const RClause& xClause_);
  void _vAddOccurrences(RClause& xClause_);

  // Search.cpp
  Result _eLoop();
  bool _bTimeLimitExpired();
  bool _bBranchOn(Lit xChoice_);
  bool _bRestartIfDue();
  VariableStruct* _pBackupToFirstBranch();
  bool _bBackupFrom(Backup eState_);
  /// After a contradiction and after a solution point; true when the search is finished.
  bool _bBackup() { return _bBackupFrom(Backup::CONTRADICTION); }
  bool _bSpecialBackup() { return _bBackupFrom(Backup::SUBTREE_DONE); }

  // Propagate.cpp; true means a contradiction.
  bool _bUnitPropagate();
  bool _bNonTrivialUnitPropagate(ClauseList& xUnits_);
  bool _bLabelAndFilter(Lit xLiteral_);
  void _vLabelVariable(Lit xLiteral_);
  void _vSatisfy(RClause& xClause_);
  int _iFalsifyLiteralOf(RClause& xClause_);
  bool _bFilterWithClauseList(const ClauseList& xClauses_);
  bool _bNoteUnit(const RClause& xClause_);
  void _vEnqueue(Lit xLiteral_, const RClause* pReason_);
  void _vSetContradiction();
  std::optional<Lit> _xFirstUnassigned(const RClause& xClause_) const;
  void _vAddToBinaryCounts(const RClause& xClause_, int iChange_);
  void _vUndoClauseModifications();
  void _vUnlabel();
  void _vRetract();

  // Probe.cpp
  void _vAssume(Lit xLiteral_);
  bool _bFastUnitPropagate();
  bool _bFastFilter(const ClauseList& xClauses_);
  void _vFastBackup();
  void _vFastBackupScore();
  bool _bHasNewBinaries(Lit xLiteral_) const;

  // Branch.cpp
  std::optional<Lit> _xGiveMeTheBest();
  std::optional<Lit> _xComputeProbeScores();
  std::optional<int> _iProbeScore(Lit xLiteral_);
  void _vComputeNoBinaryScores();
  Lit _xDrawCandidate();

  // Backjump.cpp
  Backup _eBackjump();
  void _vCreateBackupClauseFromContradiction();
  void _vResolveConflictSet(const RClause& xClause_, VariableID eID_);
  const RClause* _pOwnConflictClause();
  Backup _eReverseBranch(const RClause* pLearnt_);

  // Learn.cpp
  const RClause* _pLearn();
  const RClause* _pLearnBounded();
  int _iConflictDepthBelow(int iDepth_) const;
  const RClause* _pInitializeLearnedClause(std::unique_ptr<RClause> pClause_, ClauseStore& xOwner_);
  void _vDeleteClauses(ClauseStore& xClauses_);

  // Count.cpp
  Backup _eCloseSubtrees();
  Backup _eTrySecondValue();
  Backup _eFailSecondValue();
  SolutionInfo& _xCurrentRecord();
  void _vFinishRecord();
  void _vCreateGoodReason();
  void _vUpdateGoodReason(const RClause& xClause_);
  void _vDependOnAssigned(const RClause& xClause_);
  VariableID _eFindDeepestID(const VariableList& xList_) const;
  void _vHandToParent(std::unique_ptr<SolutionInfo> pRecord_, VariableID eParentID_);
  void _vReportCount(const mpz_class& xCount_);

  // Report.cpp
  bool _bOutputSolution();
  bool _bVerifySolution() const;
  bool _bStatusIsDue();
  void _vPrintStack() const;
  void _vOutputRestartWarnings();

  // SATPreprocessor.cpp; true means unsatisfiable.
  bool _bPreprocessPasses(int iLevel_, int iLimit_);
  bool _bRunStep(const char* aDoing_, bool (SATSolver::*pStep_)(int&), const char* aDone_, int& iTotal_);
  bool _bAddClause(const std::vector<Lit>& aLiteral_, RClause::Type eType_, int& iCount_);
  void _vCleanClauseLists();
  void _vCleanup(std::time_t iStart_, int iInitialCount_);

  // Subsume.cpp
  void _vRemoveDuplicates();
  void _vRemoveRedundancies();
  void _vOneSidedRedundancyCheck(RClause& xClause_);
  bool _bRedundancyCheck(RClause& xClause_);

  // Infer.cpp; true means unsatisfiable.
  bool _bUnitReduce(int& iCount_);
  bool _bUnitReduceVariable(VariableID eID_, int& iCount_);
  bool _bAddUnit(Lit xLiteral_, int& iCount_);
  std::optional<Lit> _xProbeForConsequence(Lit xLiteral_);
  bool _bBinaryInfer(int& iCount_);
  bool _bBinaryReduce(Lit xWith_, int& iCount_);
  bool _bInferUnder(Lit xWith_, VariableID eID_, int& iCount_);

  // Resolve.cpp; true means unsatisfiable.
  bool _bResolve(int& iCount_);
  bool _bResolveClause(const RClause& xClause_, int& iCount_);
  bool _bReduceClauses(int& iCount_);
  std::optional<std::vector<Lit>> _aReduceClause(const RClause& xClause_);

  SATInstance* _pFormula;
  ClauseStore _xKeptLearnts;
  long _iPrintStackPeriod = 10;
  bool _bRestartsOn = false;
  long _iRestartInterval = 0;

  mpz_class _xRootProduct;    ///< Over the finished parts that depend on no variable.
  mpz_class _xReportedCount;  ///< Only ever raised during a solve.
  std::int64_t _iSolutionsFound = 0;
  std::int64_t _iLabellings = 0;
  std::int64_t _iBranchPoints = 0;
  std::int64_t _iConflictCount = 0;
  long _iSolveSeconds = 0;
  std::time_t _iSolveStart = 0;
  std::time_t _iLastReport = 0;
  std::clock_t _iLastRestart = 0;

  // The rest lasts for one solve.
  std::vector<VariableStruct> _aVariableStruct;
  std::vector<lbool> _aAssignment;
  std::vector<VariableID> _aStack;  ///< The labeled variables by depth.
  std::vector<int> _aDepth;
  LiteralSet _xUnitVariables{0};  ///< The literals waiting to be made true.

  VariableID _eConflictVariable = -1;  ///< Two clauses demand opposite values of it.
  const RClause* _pConflictFirst = nullptr;
  const RClause* _pConflictSecond = nullptr;
  LiteralSet _xConflictSet{0};  ///< A consequence of the formula whose literals are all false.

  /// A clause counts here from when it is down to two unlabeled literals, unless one of those two satisfies
  /// it before the other is falsified.
  LiteralCounts _xBinaryCount{0};
  LiteralCounts _xLastBinary{0};  ///< The counts at the last branch choice, or `kCovered`.
  std::vector<double> _aBranchScore;
  std::vector<VariableID> _aOpenVariable;  ///< The unassigned part of the good list at a branch choice.
  std::vector<Lit> _aUnitList;             ///< What the running probe has made true.
  std::vector<RClause*> _aProbedClause;    ///< One entry for each literal that it has falsified.
  LiteralSet _xImplied{0};                 ///< What the preprocessor's probes of one variable implied.

  VariableSet _xGoodList{0};   ///< The variables that branching and propagation work on.
  VariableList _xGoodReason;   ///< The branch variables whose second value is being counted.
  VariableSet _xDependSet{0};  ///< What the subtree being closed depends on.
};

}  // namespace skeinwalk
