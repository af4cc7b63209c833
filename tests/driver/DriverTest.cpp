/*
 * Tests the driver from the outside and from the inside. The fixture writes a model, runs the
 * built program through the shell and looks at its exit status, its two output streams and the
 * answer file. Other tests fill in the fields of a Driver and call it directly, or check the
 * bounds and orders that UAI2010Parameters derives from a model, a budget and a task. Expected
 * sums come from closed forms or enumeration, so they do not depend on the code under test.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

#include "driver/Driver.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

// The clause fails just when the first variable is false and the second true, which has the weight
// 0.7 * 0.6 = 0.42. The sum is therefore 0.58, and its decimal logarithm is -0.236572.
constexpr const char* kSmallModel = "p cnf 2 1\n1 -2 0\n0.3 0.6\n";

// The weighted format wants one prior for each variable after the clauses; here they all get the
// same one.
std::string withPriors(const Formula& formula, const std::string& prior) {
  std::string text = formula.dimacs();
  for (int var = 0; var < formula.variables; ++var) text += prior + '\n';
  return text;
}

/// No two of the variables are both true.
Formula atMostOne(int variables) {
  Formula formula{variables, {}};
  for (int a = 1; a <= variables; ++a) {
    for (int b = 1; b < a; ++b) formula.clauses.push_back({-a, -b});
  }
  return formula;
}

/// Runs the built program.
class Program : public testing::Test {
 protected:
  // The model goes to model.cnf in the current folder, and the arguments are passed to the shell
  // as they stand. A budget inherited from the caller's environment would change the route taken,
  // so UAI_TIME is removed unless one is given.
  int run(const std::string& model, const std::string& arguments = "model.cnf 1 answer",
          const std::string& budget = "") {
    writeFile("model.cnf", model);
    const std::string environment = budget.empty() ? "env -u UAI_TIME " : "env UAI_TIME=" + budget + ' ';
    const int status =
        std::system((environment + "'" SKEINWALK_PROGRAM "' " + arguments + " >stdout 2>stderr").c_str());
    output = {readFile("stdout"), readFile("stderr")};
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  double answerTo(const std::string& model, const std::string& budget = "") {
    EXPECT_EQ(run(model, "model.cnf 1 answer", budget), 0) << output.err;
    // std::stod also reads "-inf", the answer for a sum of zero, and throws if the file holds no
    // number.
    return std::stod(readFile("answer"));
  }

  // GoogleTest builds a new fixture for each test, so each has a scratch folder of its own.
  const ScratchFolder scratch;
  Output output;
};

TEST_F(Program, AnswersASmallModelAndTellsHow) {
  // The stale text must be gone afterwards, and the extra first argument must do no harm: the last
  // three arguments count.
  writeFile("answer", "stale\n");
  ASSERT_EQ(run(kSmallModel, "ignored model.cnf 1 answer"), 0);
  EXPECT_EQ(readFile("answer"), "-0.236572\n");
  EXPECT_EQ(output.out, "answer\nProblem read\nEvidence read\nTotal time = 7\n");
  // Without UAI_TIME the bound is 10 seconds, which shrinks to the 7 shown above. The last three
  // numbers are the same result as a decimal logarithm, a natural logarithm and the plain sum
  // 0.58.
  EXPECT_EQ(
      output.err,
      "Time-bound=10\nSolver inited\nDomains reduced\nDomains reduced\nMax cluster size =2\nEstimate  = 6\n"
      "# sampled = 0\n# sampled = 0\nLimit for exact inf = 3.2\nExact result\n-0.236572\n-0.544727\n0.58\n");
}

TEST_F(Program, HandlesTheDegenerateAndTheMinute) {
  EXPECT_EQ(answerTo(withPriors(pigeonFormula(4), "0.5")), -INFINITY);
  // An empty clause cannot be satisfied, so the sum is 0 even without variables. With no clause at
  // all the empty product 1 remains, whose logarithm is 0.
  EXPECT_EQ(answerTo("p cnf 0 1\n0\n"), -INFINITY);
  EXPECT_EQ(answerTo("p cnf 0 0\n"), 0);
  Formula facts{20000, {}};
  for (int var = 1; var <= facts.variables; ++var) facts.clauses.push_back({var});
  // The sum is 0.1 to the power 20000, far below the smallest long double, so the answer can be
  // right only if the product is kept as a logarithm.
  EXPECT_EQ(answerTo(withPriors(facts, "0.1")), -20000);
  EXPECT_THAT(output.err, HasSubstr("Skeinwalk not necessary\n"));
}

TEST_F(Program, SumsOverClausesTooWideForATable) {
  Formula formula{16, {{}}};
  for (int var = 1; var <= 16; ++var) formula.clauses[0].push_back(var);
  // A clause of 16 positive literals fails only when all are false: 1 - 0.99^16 is about 0.1485.
  EXPECT_NEAR(answerTo(withPriors(formula, "0.01")), std::log10(1 - std::pow(0.99, 16)), 1e-6);
  EXPECT_THAT(output.out, EndsWith("Join graph done\n1\n"));
  // The process ends once the sampler's answer is out, and a lost answer still fails it.
  EXPECT_EQ(run(withPriors(formula, "0.01"), "model.cnf 1 /dev/full", "3"), 1);
  // Opening /dev/full succeeds and writing to it fails, so the loss shows up only when the text is
  // written out.
  EXPECT_THAT(output.err, EndsWith("/dev/full: cannot write the file\n"));
}

TEST_F(Program, TakesTheRouteThatTheCutsetAllows) {
  // Either no variable is true, or exactly one of the n is, each true with probability 0.1.
  const auto truth = [](int n) { return std::log10(std::pow(0.9, n) + n * 0.1 * std::pow(0.9, n - 1)); };
  EXPECT_NEAR(answerTo(withPriors(atMostOne(25), "0.1"), "40"), truth(25), 1e-5);
  EXPECT_THAT(output.err, EndsWith("Exact answer\n"));
  // A budget of 0 shrinks to -1, so no time is left from the start. The answer need only be
  // finite, not accurate.
  EXPECT_TRUE(std::isfinite(answerTo(withPriors(atMostOne(25), "0.1"), "0")));
  EXPECT_THAT(output.err, HasSubstr("Explored = "));
  // With 32 variables and 6 seconds the answer comes from sampling, hence the wide tolerance.
  EXPECT_NEAR(answerTo(withPriors(atMostOne(32), "0.1"), "6"), truth(32), 0.05);
  EXPECT_THAT(output.err, HasSubstr("Running Skeinwlk\nIniting POS\n"));
}

TEST_F(Program, NeverReportsALostAnswerAsSuccess) {
  // In the fourth case the output path is spelled differently from the input path but names the
  // same file, so comparing the two texts would not be enough to protect the model.
  const std::pair<const char*, const char*> cases[] = {
      {"model.cnf answer", "Usage: program [options] <prob-cnf-file> <random-seed> <outfile>\n"},
      {"model.cnf 1 nowhere/answer", "nowhere/answer: cannot create the file"},
      {"model.cnf 1 /dev/full", "/dev/full: cannot write the file"},
      {"model.cnf 1 ./model.cnf", "./model.cnf: the answer would overwrite the input file"},
      {"absent.cnf 1 answer", "absent.cnf:1: expected a file that can be read"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_EQ(run(kSmallModel, arguments), 1);
    EXPECT_THAT(output.err, HasSubstr(message));
    // Whatever goes wrong, the input must survive.
    EXPECT_EQ(readFile("model.cnf"), kSmallModel);
  }
  EXPECT_EQ(readFile("answer"), "");
}

TEST_F(Program, GivesUpInOneLineWhenTheBudgetAllowsNoEstimate) {
  // No model is found and none is ruled out in time.
  Formula pigeons = pigeonFormula(12);
  addImpliedClause(pigeons);
  // Running out of time has an exit status of its own, and the answer file stays empty, so a
  // caller cannot take the run for a success. The message names the budget as it was given.
  EXPECT_EQ(run(withPriors(pigeons, "0.5"), "model.cnf 1 answer", "2"), Driver::kOutOfTime);
  EXPECT_THAT(output.err,
              EndsWith("\nNo estimate could be made within the budget of 2 CPU seconds: the time ran "
                       "out in the first sample.\n"));
  EXPECT_EQ(readFile("answer"), "");
}

TEST_F(Program, WritesTheAnswerWhenNobodyReadsTheProgress) {
  writeFile("model.cnf", kSmallModel);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The read end is closed before the fork, so nobody holds it and each write to the pipe fails.
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec. With the default action restored, the program
    // itself has to cope with SIGPIPE, which would otherwise kill it.
    std::signal(SIGPIPE, SIG_DFL);
    dup2(ends[1], STDOUT_FILENO);
    execl(SKEINWALK_PROGRAM, SKEINWALK_PROGRAM, "model.cnf", "1", "answer", nullptr);
    // Reached only if execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it shares by copy with the test process.
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile("answer"), "-0.236572\n");
}

#ifndef __SANITIZE_ADDRESS__  // It cannot start under a limit on the address space.
TEST_F(Program, SaysSoWhenMemoryRunsOut) {
  // Removing the index 0 leaves the literals 1 to 15; a 0 would end the clause. Each clause gets a
  // table of 2^15 = 32768 entries, nearly 33 million in all, far more than 100000 KiB can hold.
  // The limit is set in the shell that starts the program, so the tests themselves keep their
  // memory.
  Formula formula{15, std::vector(1000, indicesBelow(16))};
  for (std::vector<int>& clause : formula.clauses) clause.erase(clause.begin());
  writeFile("model.cnf", withPriors(formula, "0.5"));
  const int status =
      std::system("ulimit -v 100000; '" SKEINWALK_PROGRAM "' model.cnf 1 answer >stdout 2>stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_THAT(readFile("stderr"), EndsWith("Error: out of memory\n"));
}
#endif

TEST(Driver, ShrinksTheBudget) {
  // The time held back does not simply grow with the budget: 49 loses 6 seconds and 50 only 4.
  // These two neighbours pin the place where the rule changes.
  for (const auto& [given, left] : {std::pair{0, -1}, {10, 7}, {49, 43}, {50, 46}, {102, 96}, {1800, 1744}}) {
    EXPECT_EQ(Driver::shrunkBudget(given), left);
  }
  EXPECT_EQ(getOutFilename("a/b/c") + getOutFilename("d"), "cd");
  // An unassigned variable prints as -1.
  EXPECT_EQ(outputOf([] { print_assignment(modelOf({2, {}}).variables); }).out, "0=-1,1=-1,\n");
}

TEST(Driver, AppliesTheFirstListOfAnEvidenceFile) {
  const ScratchFolder scratch;
  writeFile("model.cnf", kSmallModel);
  // Each call writes new evidence and uses a new Driver, while the model file is shared by all
  // calls.
  const auto answerWith = [](const std::string& evidence, const std::string& task = "PR") {
    writeFile("evidence", evidence);
    Driver driver;
    driver.uaifilename = "model.cnf";
    driver.evidfilename = "evidence";
    driver.outfilename = "answer";
    driver.task = task;
    driver.run();
    return readFile("answer");
  };
  // The file holds two lists. The first sets variable 1 to 1, so the clause needs variable 0 to be
  // true and the sum is 0.3 * 0.6 = 0.18. Had the second list been applied too, setting variable 0
  // to 0, the sum would be 0.
  EXPECT_NEAR(std::stod(answerWith("2  1 1 1  1 0 0")), std::log10(0.3 * 0.6), 1e-6);
  // One list with two observations, which together violate the clause.
  EXPECT_EQ(answerWith("1  2 0 0 1 1"), "-inf\n");
  EXPECT_EQ(answerWith(""), "-0.236572\n");
  EXPECT_EQ(answerWith("1  1 0 0", "MAR"), "0 \n");
  EXPECT_REFUSED(answerWith("1 1\n2 0"), "evidence:2: expected a variable (0 to 1)");
  EXPECT_REFUSED(answerWith("1 1 0 2"), "evidence:1: expected a value (0 to 1)");
  // The list observes variable 0 first as 0 and then as 1.
  EXPECT_REFUSED(answerWith("1 2 0 0 0 1"), "evidence:1: expected the value observed before");
  EXPECT_REFUSED(answerWith("2000000000 0"), "evidence:1: expected the number of observations");
}

/// A clique of strongly biased variables, the last of which is to be observed.
GM biasedClique(int size, bool with_zeros) {
  GM gm = modelOf({size, {}});
  // The mode has to agree with the tables: DET goes with the zeros placed below, which forbid two
  // neighbours such as 2 and 3 to be 1 together.
  gm.mode = with_zeros ? DET : NO_ZEROS;
  for (int a = 0; a < size; ++a) {
    addTable(gm, {a}, a % 3 == 0 ? std::vector{0.03L, 1.0L} : std::vector{1.0L, 0.03L});
    for (int b = 0; b < a; ++b) addTable(gm, {b, a}, {1, 1.05, 0.95, with_zeros && a == b + 1 ? 0 : 1.0L});
  }
  return gm;
}

TEST(Driver, ComputesMarginalsOnBothRoutes) {
  struct Case {
    int clique;
    bool with_zeros;
    const char* says;
    double tolerance;
  };
  for (const Case& c : {Case{15, true, "Exact answer", 1e-5}, Case{15, false, "Exact answer", 1e-5},
                        Case{18, true, "Running Skeinwlk", 0.2}, Case{18, false, "Num Samples = ", 0.2}}) {
    GM gm = biasedClique(c.clique, c.with_zeros);
    // The copy is taken before the extra variables join, as the marginals are compared for the
    // clique alone.
    gm.copy_of_variables = gm.variables;
    gm.variables.back()->assign(0);
    // Enumeration has to come before the 2000 extra variables, whose 3^2000 assignments could not
    // be gone through. The assignment is then undone, because the driver must get the same
    // observation as evidence.
    const Probabilities expected = marginalsByEnumeration(gm);
    unassignAll(gm.variables);
    // Many variables lower the bound on the clusters, and three values lower the limit of the exact route.
    for (int i = 0; i < 2000; ++i) addTable(gm, {gm.addVariable(3)->id()}, {1, 1, 1});

    Driver driver;
    driver.task = "MAR";
    // One list with one observation: the last variable of the clique is 0.
    driver.evidences = {{{c.clique - 1, 0}}};
    driver.total_time = c.tolerance < 0.1 ? 40 : 3;
    std::ostringstream out;
    EXPECT_THAT(outputOf([&] { driver.answer(gm, out); }).err, HasSubstr(c.says));
    expectNear(parseMarginals(out.str()), expected, c.tolerance);
  }
}

TEST(Driver, SamplesAModelWithoutZeros) {
  GM gm = biasedClique(28, false);
  // Flat functions keep the clique, and give the sum a closed form.
  for (Function* function : gm.functions) {
    if (function->variables().size() == 2) std::ranges::fill(function->table(), Double(2));
  }
  Driver driver;
  driver.total_time = 1;
  std::ostringstream out;
  EXPECT_THAT(outputOf([&] { driver.answer(gm, out); }).out, HasSubstr("M= 1.000000, Z = "));
  // Each variable adds the factor 0.03 + 1 = 1.03 and each of the 28 * 27 / 2 = 378 pairs the
  // factor 2, so the logarithm is about 114.149.
  EXPECT_NEAR(std::stod(out.str()), 28 * std::log10(1.03) + 28 * 27 / 2 * std::log10(2), 1e-3);
}

TEST(Parameters, FollowTheBudgetTheTaskAndTheDomains) {
  for (const auto& [domain, short_bound, long_bound] :
       {std::tuple{2, 10, 14}, {3, 6, 8}, {4, 5, 7}, {8, 3, 4}}) {
    GM gm;
    gm.addVariable(domain);
    // The bounds fit the largest power of the domain size within a fixed table size. Below 50
    // seconds this is 2^10 = 1024, as in 3^6 = 729 and 8^3 = 512; from 50 on it is 2^14 = 16384,
    // as in 3^8 = 6561 and 8^4 = 4096.
    EXPECT_EQ(UAI2010Parameters(gm, 49, "PR").i_bound, short_bound);
    EXPECT_EQ(UAI2010Parameters(gm, 50, "PR").i_bound, long_bound);
  }
  const GM pair = modelOf({2, {{1, 2}}});
  // The constants are multiples of ln 2: 16 for PR at 49 seconds and 20 at 50, 23 and 26 for MAR,
  // which then has log(2) taken off. EXPECT_EQ compares exactly, so even a change in rounding
  // shows.
  EXPECT_EQ(UAI2010Parameters(pair, 49, "PR").rb_bound, 11.090354888959125);
  EXPECT_EQ(UAI2010Parameters(pair, 49, "MAR").rb_bound, 15.942385152878742 - std::log(2));
  EXPECT_EQ(UAI2010Parameters(pair, 50, "MAR").rb_bound, 18.021826694558577 - std::log(2));
  const Output output = outputOf([&] {
    const UAI2010Parameters clique(pair, 50, "PR");
    EXPECT_EQ(clique.rb_bound, 13.862943611198906);
    EXPECT_TRUE(isPermutation(clique.order, 2) && isPermutation(clique.sampling_order, 2));
  });
  EXPECT_EQ(
      output.out,
      "i-bound = 14\nrb-bound = 13.8629\nSmallest cutset size inited to 1.79769e+308\n0 1.79769e+308 0 0\n"
      "lex inited\n2\n");
  EXPECT_EQ(output.err, "Treewidth = 2\n# sampled = 0\n");
}

/// Row by row, a grid is narrower than any greedy order makes it.
TEST(Parameters, ALongBudgetAlsoTriesTheOrderOfTheFile) {
  constexpr int kSide = 9;
  Formula grid{kSide * kSide, {}};
  for (int cell = 1; cell <= grid.variables; ++cell) {
    // Cells count from 1. A cell is joined to its right neighbour unless it ends a row, and to the
    // cell above unless it is in the first row; cell 10 is joined to 11 and 1.
    if (cell % kSide != 0) grid.clauses.push_back({cell, cell + 1});
    if (cell > kSide) grid.clauses.push_back({cell, cell - kSide});
  }
  const GM gm = modelOf(grid);
  const Output output =
      outputOf([&] { EXPECT_EQ(UAI2010Parameters(gm, 50, "PR").order, idsOf(gm.variables)); });
  // Taken row by row, a cell is tied to at most the 9 cells that follow it, so a cluster has 9 + 1
  // = 10 variables.
  EXPECT_THAT(output.out, EndsWith("lex inited\n10\nLex: #sampled = 0\n"));
  EXPECT_EQ(output.err, "Treewidth = 10\n# sampled = 0\n");
}

}  // namespace
}  // namespace skeinwalk
