/*
 * Checks the solver's verdicts, counts, written solutions and limits against answers found by
 * other means. Small formulas are compared with full enumeration, well-known ones with their
 * published counts, and large ones with a run at learn order 0 and with the CDCL solver. Each
 * Problem keeps its solver between runs, so a test can change a setting or add learned clauses and
 * solve again. Solutions are read back from the text of the latest run, which the next run
 * overwrites. Replaceable clocks make timeouts and restarts repeatable.
 */
#include <algorithm>

#include "sat/cdcl/Solver.h"
#include "sat/dpll/Solving.h"

namespace skeinwalk::dpll_testing {
namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Turns each solution into a bit mask in which variable v is bit v - 1, so the true variables 1
// and 3 give 5. This limits it to 64 variables. Duplicates are kept, so a solution written twice
// makes a comparison with the models fail.
std::vector<std::uint64_t> sortedAssignments(const std::vector<std::vector<int>>& solutions) {
  std::vector<std::uint64_t> assignments;
  for (const std::vector<int>& solution : solutions) {
    assignments.push_back(0);
    for (const int variable : solution) assignments.back() |= std::uint64_t{1} << (variable - 1);
  }
  std::ranges::sort(assignments);
  return assignments;
}

bool satisfies(const std::vector<int>& trueVariables, const Formula& formula) {
  const auto isTrue = [&](int literal) {
    // A variable missing from the list is false, so -2 holds exactly when 2 is absent.
    return contains(trueVariables, std::abs(literal)) == (literal > 0);
  };
  return std::ranges::all_of(formula.clauses,
                             [&](const auto& clause) { return std::ranges::any_of(clause, isTrue); });
}

// Squares are numbered row by row from 0 and their variables from 1. The first `size` clauses ask
// for a queen in each row, and the rest forbid two queens that attack each other. For size 8,
// squares 0 and 9 are one row and one column apart, which gives {-10, -1}.
Formula queensFormula(int size) {
  Formula formula{size * size, std::vector<std::vector<int>>(size)};
  for (int square = 0; square < size * size; ++square) {
    formula.clauses[square / size].push_back(square + 1);
    for (int other = 0; other < square; ++other) {
      // `other` comes before `square`, so this is never negative; the column difference can be,
      // and needs the absolute value.
      const int rows = square / size - other / size;
      const int columns = std::abs(square % size - other % size);
      if (rows == 0 || columns == 0 || rows == columns) formula.clauses.push_back({-square - 1, -other - 1});
    }
  }
  return formula;
}

class SATSolverAtLearnOrder : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(All, SATSolverAtLearnOrder, testing::Range(0, 5));

TEST_P(SATSolverAtLearnOrder, AgreesWithEnumeration) {
  for (unsigned seed = 500 * GetParam(); seed < 500U * (GetParam() + 1); ++seed) {
    SCOPED_TRACE(seed);
    const Formula formula = variedFormula(seed, seed % 10 == 0 ? 16 : 12);
    const std::vector<std::uint64_t> models = formula.models();
    Problem problem(formula, seed);
    problem.solver._iLearnOrder = GetParam();
    // The three settings depend on different bits of the seed, so any eight seeds in a row cover
    // all their combinations.
    problem.solver._fFudgeFactor = seed % 2 == 0 ? 0.9F : 0.1F;
    problem.solver._bPreferShortReasons = seed / 2 % 2 == 0;
    problem.solver._bBoundedLearning = seed / 4 % 2 == 0;
    if (seed % 3 == 0) problem.restartOften();
    ASSERT_EQ(problem.count(), models.size());

    // Learned clauses follow from the formula, so adding them to the instance must leave the count
    // as it was.
    problem.solver.vIncorporateLearnedClauses();
    ASSERT_EQ(problem.count(), models.size());

    // Writing and parsing every solution is kept to formulas with few models.
    if (models.size() > 600) continue;
    problem.solver._bEnumerate = true;
    // A limit of 0 means no limit, so the run has to end by exhausting the search.
    problem.solver._iSolutionLimit = 0;
    ASSERT_EQ(problem.solve(), models.empty() ? 0 : 1);
    ASSERT_EQ(sortedAssignments(problem.solutions()), models);
    ASSERT_EQ(problem.output.ends_with("c   All solutions found.\n"), !models.empty());
  }
}

TEST_P(SATSolverAtLearnOrder, CountsKnownFormulas) {
  Formula triples;
  // Each part rules out one of its 8 assignments, leaving 7, and the counts of independent parts
  // multiply.
  for (int i = 0; i < 40; ++i) addComponent(triples, {3, {{1, -2, 3}}});
  const struct {
    Formula formula;
    const char* count;
  } cases[] = {
      {{0, {}}, "1"},
      {{70, {}}, "1180591620717411303424"},
      {{3, {{1, -1}}}, "8"},
      {{3, {{2}, {-2}}}, "0"},
      {triples, "6366805760909027985741435139224001"},  // 7^40, out of reach unless the parts multiply
      {queensFormula(8), "92"},
      {pigeonFormula(5), "0"},
  };
  for (const auto& known : cases) {
    Problem problem(known.formula);
    problem.solver._iLearnOrder = GetParam();
    EXPECT_EQ(problem.count(), mpz_class(known.count));
    // A counting run still writes one solution if there is one. No count but zero starts with the
    // digit 0, so the first character decides.
    EXPECT_EQ(problem.solutions().size(), *known.count == '0' ? 0 : 1);
  }
}

/// In some branching orders a variable is implied under one value of a branch and free under the other, so
/// the clause that it satisfied ties parts together that looked independent.
TEST(SATSolver, DoesNotSplitAClauseThatAnImpliedVariableSatisfies) {
  // In the first formula, 6 false forces 8 false through {6, -8}, while 6 true leaves 8 free, yet
  // 8 still shares a clause with 3 and 4.
  for (const Formula& formula : {Formula{8, {{8, 3, 4}, {6, -8}, {3, 4, 2}, {1, 3, 4}}},
                                 Formula{8, {{1, -2, 4}, {-7, 2}, {-3, -8, -7}, {-4, -7}}}}) {
    // The seeds vary the random choices, and the count must not depend on them.
    for (unsigned seed = 0; seed < 200; ++seed) {
      Problem problem(formula, seed);
      problem.solver._fFudgeFactor = 0;
      ASSERT_EQ(problem.count(), formula.models().size()) << seed;
    }
  }
}

/// Too large to enumerate, and large enough for bounded clauses to be learnt and deleted.
TEST(SATSolver, GivesOneAnswerOnLargeFormulasHoweverItLearns) {
  int satisfiable = 0;
  for (int variables = 50; variables <= 100; variables += 5) {
    SCOPED_TRACE(variables);
    std::mt19937 random(variables);
    // At 4.3 clauses per variable, random formulas with three literals a clause lie near the point
    // where they turn from mostly satisfiable to mostly unsatisfiable.
    const Formula formula = randomFormula(random, variables, variables * 43 / 10, 3, 3);
    Problem unlearned(formula);
    unlearned.solver._iLearnOrder = 0;
    const mpz_class count = unlearned.count();
    Solver cdcl;
    formula.loadInto(cdcl);
    // The CDCL solver gives no count, but it confirms independently whether one above 0 is right.
    EXPECT_EQ(count > 0, cdcl.solve());
    satisfiable += count > 0 ? 1 : 0;
    for (int order = 1; order <= 4; ++order) {
      Problem problem(formula);
      problem.solver._iLearnOrder = order;
      EXPECT_EQ(problem.count(), count);
      problem.solver._bEnumerate = true;
      problem.restartOften();
      ASSERT_EQ(problem.solve(), count > 0 ? 1 : 0);
      // The test for 0 comes first because an unsatisfiable formula has no solution to read, and
      // at(0) would throw.
      EXPECT_TRUE(count == 0 || satisfies(problem.solutions().at(0), formula));
    }
  }
  // Of the 11 formulas, neither the satisfiable nor the unsatisfiable ones may be too few to test
  // anything.
  EXPECT_THAT(satisfiable, testing::AllOf(testing::Ge(3), testing::Le(8)));
}

TEST(SATSolver, KeepsOnlyShortClausesAndGainsFromLongOnes) {
  std::mt19937 random(1);
  const Formula formula = randomFormula(random, 60, 360, 3, 3);
  Problem problem(formula);
  ASSERT_EQ(problem.solve(), 0);
  problem.solver.vIncorporateLearnedClauses();
  int longest = 0;
  // The learned clauses come after those of the formula, so the index starts where the formula
  // ends.
  for (int i = isize(formula.clauses); i < problem.instance.iClauseCount(); ++i) {
    EXPECT_EQ(problem.instance.pClause(i)->eType(), RClause::DERIVED);
    longest = std::max(longest, problem.instance.pClause(i)->iVariableCount());
  }
  // The learn order is left at its default of 3, which is also the length of the longest clause
  // kept.
  EXPECT_EQ(longest, 3);

  const Formula hard = randomFormula(random, 150, 680, 3, 3);
  // Both runs start from the same clauses and seed and differ in bounded learning alone, so the
  // difference in conflicts is due to it.
  const auto conflicts = [&](bool bounded) {
    Problem larger(hard);
    larger.solver._bBoundedLearning = bounded;
    larger.solve();
    return larger.solver.iConflictCount();
  };
  EXPECT_LT(conflicts(true), conflicts(false));
}

TEST(SATSolver, TakesAFailedLiteralWithoutABranchPoint) {
  // Setting 1 true forces both 2 and -2, and so does setting it false. Those two conflicts settle
  // the formula without a choice, and starting from 2 goes the same way.
  Problem problem({2, {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}});
  EXPECT_EQ(problem.solve(), 0);
  EXPECT_EQ(problem.solver.iBranchPoints(), 0);
  EXPECT_EQ(problem.solver.iConflictCount(), 2);
}

TEST(SATSolver, HeedsEmptyAndDeletedClausesAndRefusesMalformedOnes) {
  Problem problem({2, {{1}, {-1}}});
  problem.instance.pClause(0)->vFlagAsDeleted();
  // With {1} deleted, {-1} alone remains: 1 is false and 2 is free, which makes two solutions. An
  // empty clause can't be satisfied, so adding one brings the count to 0.
  EXPECT_EQ(problem.count(), 2);
  problem.instance.vAddClause(std::make_unique<RClause>(std::vector<std::int32_t>{}, RClause::ESSENTIAL));
  EXPECT_EQ(problem.count(), 0);
  // The clause {-1} now names a variable that the instance doesn't have.
  problem.instance.vSetNumVariables(0);
  EXPECT_CHECK_FAILS(problem.solver.eSolve(), "a clause has distinct variables of the instance");
}

TEST(SATSolver, StopsAtTheSolutionLimitAndTheTimeLimit) {
  // 1 is forced, then 2 must be false and 3 true. The default limit of one solution stops the run
  // there, and false variables are not written.
  Problem forced({3, {{1}, {-1, -2}, {2, 3}}});
  EXPECT_EQ(forced.solve(), 1);
  EXPECT_EQ(forced.output, "Solution 1: 1 3 \nc   Solution limit reached. \n");

  Problem problem({3, {{1}}});
  problem.solver._iSolutionLimit = 2;
  EXPECT_EQ(problem.solve(), 1);
  // Which values 2 and 3 take depends on the branching, so the pattern leaves them open.
  EXPECT_THAT(problem.output, ContainsRegex("\nSolution 2: 1 [23 ]*\nc   Solution limit reached. \n$"));
  EXPECT_EQ(problem.solver.xSolutionCount(), 2);

  // A limit of 0 runs out before any solution is written, and the verdict is 2, for a timeout.
  // Unlimited time overrides the limit, although it is still 0.
  problem.solver._iTimeLimit = 0;
  EXPECT_EQ(problem.solve(), 2);
  EXPECT_EQ(problem.output, "c   Timeout.\n");
  problem.solver._bUnlimitedTime = true;
  EXPECT_EQ(problem.solve(), 1);
}

/// Whatever has been counted when the time runs out is a count of some of the solutions.
TEST(SATSolver, ACountCutShortIsALowerBound) {
  int cut_between = 0;
  for (unsigned seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    const Formula formula = variedFormula(seed, 14);
    const mpz_class models = formula.models().size();
    for (long limit = 1; limit < 40; limit += 3) {
      Problem problem(formula, seed);
      problem.solver._iLearnOrder = static_cast<int>(seed % 5);
      problem.solver._iTimeLimit = limit;
      // Each reading is one second later than the last, so the limit counts readings of the clock
      // and the run stops at the same step on any machine.
      problem.solver._xWallClock = [now = std::time_t{0}]() mutable { return now++; };
      problem.solver._bEnumerate = false;
      // Problem::count would not do here, because it expects a verdict of 0 or 1 and a timeout
      // gives 2.
      const int result = problem.solve();
      const mpz_class& count = problem.solver.xSolutionCount();
      if (result == SATSolver::TIMEOUT) {
        ASSERT_LE(count, models) << limit;
        cut_between += count > 0 && count < models ? 1 : 0;
      } else {
        ASSERT_EQ(count, models) << limit;
      }
    }
  }
  // Of the 780 runs, enough must stop strictly between nothing and the full count; otherwise the
  // lower bound would hold trivially.
  EXPECT_GT(cut_between, 200);
}

TEST(SATSolver, RestartsOnlyOnceTheIntervalHasPassed) {
  for (const int step : {0, 1000000, 1000001}) {
    Problem problem({1, {{1}}});
    problem.solver.vSetRestartInterval(1);
    // The clock advances by `step` at each reading. The interval of one second is 1000000 ticks,
    // and exactly that many is not yet enough: the restart comes at 1000001.
    problem.solver._xRestartClock = [now = 0, step]() mutable { return now += step; };
    problem.solve();
    EXPECT_EQ(problem.output.starts_with("c   Restarting.\n"), step > 1000000);
  }
}

TEST(SATSolver, WritesItsStatus) {
  // 1 and 2 are forced and 3 and 4 must differ, so there is one choice to make and the status text
  // stays short enough to compare.
  Problem problem({4, {{1}, {2}, {3, 4}, {-3, -4}}});
  problem.solver.vSetPrintStackPeriod(0);
  problem.count();
  EXPECT_THAT(problem.output, testing::StartsWith("c   Stats: BD=0, BP=0, CD=0\nc     Stack: 2\n"
                                                  "c   Stats: BD=1, BP=1, CD=0\nc     Stack: 2 1\n"));
  EXPECT_THAT(problem.output, EndsWith("c   Stats: BD=0, BP=1, CD=0\nc     Solutions: 1\nc     Stack: 4\n"
                                       "c   All solutions found.\n"));
  const auto writeInterval = [&] { problem.solver.vOutputStatusUpdateInterval(); };
  EXPECT_EQ(outputOf(writeInterval).out, "c Status update interval: 0 seconds.\n");

  // Turning the stack off silences the statistics and the line about their interval.
  problem.solver._bPrintStack = false;
  problem.count();
  EXPECT_THAT(problem.output, Not(HasSubstr("Stats")));
  EXPECT_EQ(outputOf(writeInterval).out, "");
}

TEST(SATSolver, WritesItsSettingsAndLetsRestartsOverrideTheMode) {
  const struct {
    bool restarts, enumerate;
    int limit;
    std::string text;
  } cases[] = {
      {false, true, 2, "c Finding up to 2 solutions...\n"},
      {false, true, 0, "c Finding all solutions...\n"},
      {false, false, 1, "c Counting solutions (will output first solution if one exists)...\n"},
      {true, true, 2,
       "c Finding up to 2 solutions with restarts.\nc WARNING: With restarts, some solutions may be "
       "duplicates.\n"},
      {true, true, 0,
       "c WARNING: Find all solutions not a valid option when using restarts.\n"
       "c          Searching for first solution only.\nc Finding up to 1 solutions with restarts.\n"},
      {true, false, 5,
       "c WARNING: Restarts override model counting. Searching for first solution only.\n"
       "c Finding up to 1 solutions with restarts.\n"},
  };
  for (const auto& mode : cases) {
    // Writing the settings needs no instance.
    SATSolver solver(nullptr);
    solver._bEnumerate = mode.enumerate;
    solver._iSolutionLimit = mode.limit;
    if (mode.restarts) solver.vSetRestartInterval(7);
    EXPECT_EQ(outputOf([&] { solver.vOutputWarnings(); }).out,
              "c Learn order: 3\nc Fudge factor: 0.9\nc Solution phase timeout after: 43200 seconds.\n" +
                  std::string(mode.restarts ? "c Restart interval: 7 seconds.\n" : "") + mode.text);
    // Restarts can't be combined with counting, so the last case asks for a count of solutions and
    // ends up enumerating, with its limit of 5 cut to 1.
    EXPECT_EQ(solver._bEnumerate, mode.enumerate || mode.restarts);
  }
}

}  // namespace
}  // namespace skeinwalk::dpll_testing
