/*
 * Checks the solution counters on small formulas whose number of models is known, by enumeration
 * or by arithmetic. The fixture writes the formula to a file, builds a model from it, and passes
 * both to the counter, because the estimators read the two together. Derived fixtures swap in
 * other formulas: a count beyond double, one small enough to check the progress file literally,
 * one with a value that is hard to refute, and one without models. Besides the returned counts,
 * the tests parse what the counter leaves in the file "out".
 */
#include <iterator>
#include <map>

#include "sampling/ModelCounter.h"
#include "sampling/RBSkeinwalkSAT.h"
#include "sampling/Setups.h"

namespace skeinwalk {
namespace {

using testing::HasSubstr;

/// A formula in the file "formula.cnf" and in a model. The last variable is in no clause, and one is fixed.
class Counting : public testing::Test {
 protected:
  static Formula withDeadEnds() {
    std::mt19937 random(4);
    Formula formula = randomFormula(random, 10, 26, 3, 3);
    // Clauses are in DIMACS numbering from 1, cutsets in variable ids from 0: the fixed variable
    // 11 is id 10, and the free variable 12 is id 11. The free one doubles the number of models.
    formula.clauses.push_back({11});
    formula.variables = 12;
    return formula;
  }

  // The model is built from the member `formula`, as `given` has been moved from by then;
  // `formula` must therefore stay declared before `gm`, and `gm` before `setup`.
  explicit Counting(Formula given = withDeadEnds(), std::vector<int> cutset = {0, 1, 3, 4, 6, 8, 10, 11})
      : formula(std::move(given)), gm(modelOf(formula)), setup(gm, std::move(cutset)) {
    writeFile(file, formula.dimacs());
  }

  Double countWithCache(int samples, int p = 0) {
    Double count;
    output = outputOf(
        [&] { count = counter.computePEApp(gm, setup.jg, file, p, setup.order, setup.sampled, samples, 1); });
    return count;
  }
  Double countWithoutRejection(int samples) {
    Double count;
    output =
        outputOf([&] { count = counter.computePE(gm, setup.jg, file, setup.order, setup.sampled, samples); });
    return count;
  }
  std::string solutions(int samples) {
    output = outputOf(
        [&] { counter.generateSamples(gm, setup.jg, file, 0, setup.order, setup.sampled, samples, 1); });
    return readFile("out");
  }

  // Declared first, so that the folder exists before the constructor writes the formula and goes
  // only after the other members.
  const ScratchFolder scratch;
  const std::string file = "formula.cnf";
  Formula formula;
  GM gm;
  PoorSetup setup;
  RBSkeinwalkSAT counter;
  Output output;
};

TEST_F(Counting, EveryEstimatorConverges) {
  const double count = formula.models().size();
  EXPECT_EQ(RBSkeinwalkSAT::runBE(gm, setup.order), count);
  // The estimators return a number of solutions, so a constant factor in the model must not halve
  // the result.
  gm.foldConstant(Double(0.5));
  EXPECT_NEAR(countWithCache(2005).value, count, 0.05 * count);
  EXPECT_NEAR(countWithoutRejection(2005).value, count, 0.05 * count);
  setup.jg.num_iterations = 1;
  EXPECT_NEAR(countWithCache(205, 50).value, count, 0.15 * count);
}

TEST_F(Counting, WritesEverySolutionWithAWeightThatMakesThemUniform) {
  constexpr int kSamples = 4003;
  std::istringstream lines(solutions(kSamples));
  int variables = 0;
  lines >> variables;
  ASSERT_EQ(variables, 12);
  std::map<std::uint64_t, double> weight_of;
  double total = 0;
  for (int i = 0; i < kSamples; ++i) {
    std::uint64_t solution = 0;
    // Packs the assignment into bits, variable 0 lowest: the values 1 0 1 become 5.
    for (int var = 0, value = 0; var < variables && lines >> value; ++var) solution |= value << var;
    double lower = 0;
    double upper = 0;
    ASSERT_TRUE(lines >> lower >> upper);
    ASSERT_TRUE(formula.isSatisfiedBy(solution));
    EXPECT_EQ(lower, upper);
    // A solution drawn with probability 1/50 should carry the weight 50: about 80 of the 4003
    // samples then add 80 * 50 / 4003, close to 1. The total therefore estimates the number of
    // models.
    weight_of[solution] += upper / kSamples;
    total += upper / kSamples;
  }
  EXPECT_TRUE((lines >> std::ws).eof());
  EXPECT_NEAR(total, formula.models().size(), 0.05 * total);
  // A model that was never drawn is looked up as 0 and misses the tolerance, so all of them must
  // have appeared.
  for (const std::uint64_t model : formula.models()) EXPECT_NEAR(weight_of[model], 1, 0.75);
}

TEST_F(Counting, RefusesAForeignFormulaAndAnUnwritableProgressFile) {
  // On Linux this device opens normally and fails on writing, so the error has to be noticed after
  // the file is open.
  counter.progress_file = "/dev/full";
  EXPECT_REFUSED(counter.computePEApp(gm, setup.jg, file, 0, setup.order, setup.sampled, 1, 1),
                 "/dev/full: cannot write");
  writeFile(file, "13 0\n");
  EXPECT_REFUSED(counter.computePE(gm, setup.jg, file, setup.order, setup.sampled, 1),
                 "more variables than the model");
}

TEST_F(Counting, BothCountersGetTheFormulaWithItsUnits) {
  // Only the expected formula gets this clause, not the model. `Lit(11, true)` below is the same
  // unit: variable 12 negated.
  formula.clauses.push_back({-12});
  long double count = 0;
  EXPECT_EQ(outputOf([&] { count = checkNumSolutions(gm, {Lit(11, true)}); }).out, "");
  EXPECT_EQ(count, formula.models().size());
  EXPECT_EQ(readFile("sat_tmp.cnf"), formula.dimacs());
  EXPECT_REFUSED(checkNumSolutions(gm, {Lit(10, true)}), "the formula has no model");

  // The script answers only if called with exactly these arguments, and the space in its name
  // shows that the path isn't split. Its count is too large for a double.
  writeScript("my counter", R"([ "$*" = "sat_tmp.cnf -q" ] && echo 1.5e400 models)");
  EXPECT_EQ(checkNumSolutions(gm, {}, "./my counter"), 1.5e400L);
  // A failing exit status outweighs a number already printed, while empty output and NaN are
  // refused as counts.
  for (const auto& [commands, message] :
       {std::pair{"echo 7; exit 1", "the model counter ./my counter failed"},
        std::pair{"true", "t:1: expected a model count"},
        std::pair{"echo nan", "t:1: expected a model count"}}) {
    writeScript("my counter", commands);
    EXPECT_REFUSED(checkNumSolutions(gm, {}, "./my counter"), message);
  }
}

/// Every sample has the same weight, 3 * 2^1998.
class HugeCount : public Counting {
 protected:
  // The clause allows 3 of the 4 values of its two variables and the other 1998 are free. Id 5 is
  // one of the free ones, so sampling it loses nothing. The count exceeds the range of double,
  // hence the long double literals in the test.
  HugeCount() : Counting({2000, {{1, 2}}}, {5}) {}
};

TEST_F(HugeCount, EverySampleEntersAndNothingOverflows) {
  EXPECT_NEAR(countWithCache(10).value / std::ldexp(3.0L, 1998), 1, 1e-9);
  EXPECT_NEAR(countWithoutRejection(3).value / std::ldexp(3.0L, 1998), 1, 1e-9);
  EXPECT_EQ(checkNumSolutions(gm, {}), std::ldexp(3.0L, 1998));
}

class TinyCount : public Counting {
 protected:
  // The model count is 3 * 2 = 6, with the free variable sampled.
  TinyCount() : Counting({3, {{1, 2}}}, {2}) {}
};

TEST_F(TinyCount, KeepsItsProgressFile) {
  gm.foldConstant(Double(0.5));
  EXPECT_NEAR(countWithCache(3).value, 6, 1e-9);
  // The file shows weights of the model, 6 * 0.5 = 3, while the returned count is 6. The first
  // batch of one sample is settled and dropped, so the second "w" line has four numbers: a lower
  // and an upper weight for each of the two remaining samples.
  EXPECT_THAT(readFile("out"),
              testing::MatchesRegex("t [^\n]{24}\nw  3 3 \nt [^\n]{24}\na 3.000000 3.000000\np\n"
                                    "w  (3.000000 ){4}\nt [^\n]{24}\na 3.000000 3.000000\np\n"));
  EXPECT_THAT(output.out,
              HasSubstr("i mod interval 0\nz <3,3 >  , Storage space = 0.000015MB\ni mod interval 1\n"));
  // Exactly 2^30 bytes still print in MB.
  EXPECT_EQ(printbytes(1U << 30) + printbytes(3U << 29), "1024.000000MB1.500000GB");
}

/// The last variable's value 1 would need eight pigeons in seven holes, which no short test refutes; with 0
/// every clause holds.
class Undecided : public Counting {
 protected:
  // Eight pigeons in seven holes take 56 variables. The negated variable 57 in every clause
  // satisfies them all when it is 0, which leaves 2^56 models.
  static Formula pigeonsBehindOneValue() {
    Formula formula = pigeonFormula(7);
    ++formula.variables;
    for (std::vector<int>& clause : formula.clauses) clause.push_back(-formula.variables);
    return formula;
  }

  Undecided() : Counting(pigeonsBehindOneValue(), {56}) {}
};

/// The first batch is unsettled until a later sample draws the undecided value, which the solver's
/// confirmation then counts as refuted. The next purge weighs the first sample again, and settles all.
TEST_F(Undecided, ABatchStaysUntilALaterPurgeSettlesIt) {
  const double all = std::ldexp(1.0, 56);
  EXPECT_NEAR(countWithCache(11).value / all, 1, 1e-12);
  std::istringstream lines(readFile("out"));
  std::vector<std::vector<double>> purges;
  std::vector<bool> settled;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("w ")) {
      std::istringstream numbers(line.substr(2));
      purges.emplace_back(std::istream_iterator<double>(numbers), std::istream_iterator<double>());
      settled.push_back(false);
    }
    // A "p" line belongs to the "w" line before it and marks that purge as settled.
    if (line == "p") settled.back() = true;
  }
  ASSERT_EQ(purges.size(), 2);
  EXPECT_EQ(settled, (std::vector{false, true}));
  ASSERT_EQ(purges[0].size(), 2);
  EXPECT_NEAR(purges[0][0] / all, 1, 1e-6);
  // The lower weight assumes that the undecided value is refuted, which is the truth here; the
  // upper one still counts its share of the proposal.
  EXPECT_GT(purges[0][1] / all, 1.01);
  // Eleven samples with two bounds each: the first sample was kept and weighed again. Had it been
  // dropped, there would be 20 numbers.
  ASSERT_EQ(purges[1].size(), 22);
  for (const double weight : purges[1]) EXPECT_NEAR(weight / all, 1, 1e-6);
}

class NoModel : public Counting {
 protected:
  // The four clauses rule out the four assignments one by one.
  NoModel() : Counting({2, {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}}, {0}) {}
};

TEST_F(NoModel, GivesZeroAndNoSolution) {
  // The result must be the true zero, not a tiny number raised to the floor.
  EXPECT_TRUE(countWithCache(5).isZero());
  EXPECT_TRUE(countWithoutRejection(5).isZero());
  EXPECT_EQ(solutions(5), "2\n");
}

}  // namespace
}  // namespace skeinwalk
