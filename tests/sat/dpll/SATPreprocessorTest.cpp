/*
 * Checks that preprocessing simplifies an instance without changing which assignments satisfy it.
 * A formula is loaded into a Problem, preprocessed at some level, read back from the instance as a
 * Formula, and compared by its enumerated models or by the clauses it now holds. The remaining
 * tests fix the progress text and the comparators that order literal words by shared count tables,
 * which must be set before sorting.
 */
#include "sat/dpll/Solving.h"

namespace skeinwalk::dpll_testing {
namespace {

using Clauses = std::vector<std::vector<int>>;
using testing::HasSubstr;

bool preprocess(Problem& problem, int level, int iterations) {
  bool unsatisfiable = false;
  problem.output = outputOf([&] { unsatisfiable = problem.solver.bPreprocess(level, iterations); }).out;
  return unsatisfiable;
}

// The variable count is carried over even if some variables no longer occur in a clause, since
// each unused variable doubles the number of models. With essentialOnly the derived clauses are
// left out, which shows whether the essential ones suffice alone.
Formula formulaOf(const SATInstance& instance, bool essentialOnly = false) {
  Formula formula{instance.iNumVariables(), {}};
  for (const auto& clause : instance) {
    if (essentialOnly && clause->eType() != RClause::ESSENTIAL) continue;
    formula.clauses.emplace_back();
    for (const Lit literal : clause->aLiterals()) formula.clauses.back().push_back(literal.toDimacs());
  }
  return formula;
}

class SATPreprocessorAtLevel : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(All, SATPreprocessorAtLevel, testing::Range(1, 4));

TEST_P(SATPreprocessorAtLevel, KeepsTheModels) {
  // The levels take disjoint seeds, 700 to 1399 for level 1, so no formula is tried at two levels.
  for (unsigned seed = 700 * GetParam(); seed < 700U * (GetParam() + 1); ++seed) {
    SCOPED_TRACE(seed);
    const Formula formula = variedFormula(seed, seed % 50 == 0 ? 15 : 10);
    const std::vector<std::uint64_t> models = formula.models();
    Problem problem(formula, seed);
    // Counting first gives the solver clauses to learn, so for every third seed the preprocessor
    // also meets derived clauses.
    if (seed % 3 == 0) {
      problem.count();
      problem.solver.vIncorporateLearnedClauses();
    }
    const bool unsatisfiable = preprocess(problem, GetParam(), seed % 2 == 0 ? -1 : 1);
    // The check goes one way: a claim of unsatisfiability must be true, but an unsatisfiable
    // formula may pass unnoticed.
    ASSERT_TRUE(models.empty() || !unsatisfiable);
    ASSERT_EQ(formulaOf(problem.instance).models(), models);
    ASSERT_EQ(formulaOf(problem.instance, true).models(), models);
    ASSERT_EQ(problem.count(), models.size());
  }
}

TEST(SATPreprocessor, DerivesWhatEachLevelAllows) {
  // Literal 1 forces 2, and if 3 were false, 4 and then 5 would follow, which {-5, 3} forbids. So
  // 1 implies 3, though propagating 1 alone stops at 2.
  const Clauses implication = {{-1, 2}, {-2, 3, 4}, {-2, -4, 5}, {-5, 3}};
  // Here 4 forces 6, 6 forces 5 and 5 forces 1, so 4 can be dropped from {1, 2, 3, 4}.
  const Clauses spareLiteral = {{1, -5}, {5, -6}, {6, -4}, {1, 2, 3, 4}};
  const struct {
    const char* name;
    Clauses given;
    int level;
    std::vector<int> clause;
    bool present;
  } cases[] = {
      {"subsumed", {{1, 2}, {1, 2, 3}}, 1, {1, 2, 3}, false},
      {"failed literal", {{1, 2}, {1, -2}}, 1, {1}, true},
      {"implied both ways", {{1, 2}, {-1, 3}, {-2, 4}, {-3, 4}}, 1, {4}, true},
      {"two with two", {{1, 2}, {-2, 3}}, 1, {1, 3}, false},
      {"three with two", {{1, 2, 3}, {2, -3}}, 1, {1, 2}, true},
      {"three with two, too long", {{1, 2, 3}, {-3, 4}}, 1, {1, 2, 4}, false},
      {"three with three", {{1, 2, 3}, {2, -3, 4}}, 1, {1, 2, 4}, true},
      {"four with two", {{1, 2, 3, 4}, {3, -4}}, 1, {1, 2, 3}, true},
      {"four with four, too long", {{1, 2, 3, 4}, {2, 3, -4, 5}}, 1, {1, 2, 3, 5}, false},
      {"implication, too low", implication, 1, {-1, 3}, false},
      {"implication", implication, 2, {-1, 3}, true},
      {"spare literal, too low", spareLiteral, 2, {1, 2, 3}, false},
      {"spare literal", spareLiteral, 3, {1, 2, 3}, true},
  };
  for (const auto& step : cases) {
    Problem problem({6, step.given});
    // All the given formulas can be satisfied, so a true result would be wrong whatever clauses
    // were derived.
    EXPECT_FALSE(preprocess(problem, step.level, -1)) << step.name;
    EXPECT_EQ(contains(formulaOf(problem.instance).clauses, step.clause), step.present) << step.name;
  }
}

TEST(SATPreprocessor, ReportsUnsatisfiability) {
  for (const Clauses& clauses : {Clauses{{1}, {-1}}, Clauses{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}}) {
    Problem problem({2, clauses});
    // Level 0 does nothing and writes nothing, so even {1} with {-1} goes unreported until level
    // 1.
    EXPECT_FALSE(preprocess(problem, 0, -1));
    EXPECT_EQ(problem.output, "");
    EXPECT_TRUE(preprocess(problem, 1, -1));
  }
}

TEST(SATPreprocessor, KeepsTheClauseThatShowsUnsatisfiability) {
  const Clauses clauses = {{-4, 5, -2},     {4, -2, -6, -1},   {-5, -1, -3, -2}, {6, -3, 2},
                           {2, -6, -3, -1}, {6, -4, -1},       {5, 2, 3},        {-6, 3, -5, -1},
                           {-1, 6, 4, -5},  {4, -1, -2, 3, 6}, {-2, -3, 4, -1},  {1}};
  Problem problem({6, clauses});
  EXPECT_TRUE(preprocess(problem, 3, 1));
  // The solver works on what preprocessing left in the instance, so a count above 0 would mean
  // that a clause needed for the contradiction had been dropped.
  EXPECT_EQ(problem.count(), 0);
}

TEST(SATPreprocessor, MakesADerivedClauseEssentialWhenItStandsInForOne) {
  for (const Clauses& essential : {Clauses{{1, 2}}, Clauses{{1, 2, 3}}}) {
    Problem problem({3, {}});
    // The words 0 and 1 are the literals 1 and 2. This derived clause makes {1, 2, 3} redundant,
    // so it has to take over the essential role: were it to stay derived, the essential clauses
    // alone would allow 1 and 2 both false.
    problem.instance.vAddClause(std::make_unique<RClause>(std::vector{0, 1}, RClause::DERIVED));
    Problem({3, essential}).instance.vMoveClausesTo(problem.instance);
    preprocess(problem, 1, 1);
    EXPECT_EQ(formulaOf(problem.instance, true).clauses, (Clauses{{1, 2}}));
  }
}

TEST(SATPreprocessor, WritesItsProgressAndBoundsItsPasses) {
  // The repeated clause is redundant, and resolving {1, 2, 3} with {1, 2, -3} on 3 gives {1, 2},
  // which replaces both: three clauses become one.
  const Formula formula{3, {{1, 2, 3}, {1, 2, 3}, {1, 2, -3}}};
  Problem problem(formula);
  problem.solver.vSetPrintStackPeriod(0);
  preprocess(problem, 3, 1);
  EXPECT_THAT(
      problem.output,
      testing::StartsWith("c Processing instance: sorting clauses...\n"
                          "c   removing redundancies...\n"
                          "c   unit reducing...0 unary clauses identified.\n"
                          "c   binary inferring...50%..83%..100%..0 unary+binary clauses identified.\n"
                          "c   resolving...1 resolutions performed.\n"
                          "c   reducing clauses...0 clauses reduced.\n"
                          "c Processing phase stats: \n"
                          "c   Initial clause count       : 3\n"
                          "c   New clause count           : 1\n"
                          "c   Seconds elapsed (real time): "));

  // With -1 the resolution leads to another pass, which begins again with unit reducing; with 1
  // the work ends after the first.
  Problem unbounded(formula);
  preprocess(unbounded, 1, -1);
  EXPECT_THAT(unbounded.output, HasSubstr("1 resolutions performed.\nc   unit reducing..."));
}

TEST(SATPreprocessor, ComparesLiteralWordsByTheirCounts) {
  const auto word = [](int literal) { return RClause::iWord(std::abs(literal) - 1, literal < 0); };
  LiteralCounts counts(3);
  for (const auto& [literal, count] : {std::pair{1, 2}, {-1, 2}, {2, 3}, {-2, 0}, {3, 1}, {-3, 5}}) {
    counts[Lit::fromDimacs(literal)] = count;
  }
  // A qsort comparator receives nothing but the two elements, so the counts reach it through these
  // two variables.
  aBinaryCount0 = counts.aNegated();
  aBinaryCount1 = counts.aPlain();

  // The counts in this order are 5, 3, 2, 1 and 0, so an ascending sort reverses the words.
  std::vector<std::int32_t> words{word(-3), word(2), word(1), word(3), word(-2)};
  std::qsort(words.data(), words.size(), sizeof(std::int32_t), compare_binary_counts);
  EXPECT_EQ(words, (std::vector{word(-2), word(3), word(1), word(2), word(-3)}));
  const std::int32_t same[] = {word(1), word(-1)};
  EXPECT_EQ(compare_binary_counts(&same[0], &same[1]), 0);

  // The sums are 4, 3 and 6.
  for (const auto& [first, second, expected] : {std::tuple{2, -1, 1}, {1, -2, 0}, {1, -1, 0}, {-1, 3, 1}}) {
    // The result is 1 if the first variable has the smaller sum and 0 otherwise, equal sums
    // included: 2 against -1 compares 3 with 4 and gives 1.
    const std::int32_t pair[] = {word(first), word(second)};
    EXPECT_EQ(compare_binary_count_sums(&pair[0], &pair[1]), expected) << first << ' ' << second;
  }
}

}  // namespace
}  // namespace skeinwalk::dpll_testing
