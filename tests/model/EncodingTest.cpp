/*
 * Checks the encoding of a model as clauses: which values a solver accepts, the order in which the
 * clauses are written, and how a clause of 18 literals binds once evidence has removed some of its
 * variables.
 */
#include <sstream>

#include "model/Encoding.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

TEST(Encoding, AllowsExactlyTheValuePairsOfNonZeroWeight) {
  forEachModel({kWithZeros, kMixedDomains}, 10, [](GM& gm) {
    Solver solver;
    setupSolver(solver, gm);
    const Scope pair = variablesAt(gm.variables, {1, 4});
    const std::vector<double> sums = logSumsByEnumeration(gm, pair);
    for (int address = 0; address < isize(sums); ++address) {
      Variable::setAddress(pair, address);
      // A pair is possible exactly when its sum over the other variables is not zero, that is,
      // when the log is finite.
      EXPECT_EQ(solver.solve({gm.literalOf(1, pair[0]->digit()), gm.literalOf(4, pair[1]->digit())}),
                std::isfinite(sums[address]));
    }
  });
}

TEST(Encoding, KeepsItsClauseOrderInMemoryAndInTheFile) {
  const ScratchFolder scratch;
  GM gm = modelOf({2, {{1, -2}}});
  gm.addVariable(3);
  gm.convertToSATUAI10();
  std::ostringstream text;
  gm.sat_instance.vOutputDimacs(text);
  // The clause (1 or -2) fails only for values 0 and 1, whose literals are 1 and 4, hence "-1 -4".
  EXPECT_THAT(text.str(), testing::StartsWith("p cnf 7 5\n-1 -4  0\n1 2  0\n-1 -2  0\n3 4  0\n-3 -4  0\nc"));

  EXPECT_EQ(outputOf([&] { gm.convertToSAT(); }).out, "Counting constraints = 1\n");
  EXPECT_EQ(
      readFile("temp.cnf"),
      "p cnf 7 9\n1 2 0 \n-1 -2 0 \n3 4 0 \n-3 -4 0 \n5 6 7 0 \n-5 -6 0 \n-5 -7 0 \n-6 -7 0 \n-1 -4 0\n");
  std::filesystem::remove("temp.cnf");
  // A directory of that name makes creating the file fail.
  std::filesystem::create_directory("temp.cnf");
  EXPECT_REFUSED(gm.convertToSAT(), "temp.cnf: cannot create the file");
}

TEST(Encoding, AClauseWithoutATableBindsThroughEvidenceAndRenumbering) {
  Formula formula{18, {{-1}}};
  for (int var = 2; var <= 18; ++var) formula.clauses[0].push_back(var);
  for (const int observed : {0, 1}) {
    GM gm = modelOf(formula);
    gm.variables[0]->assign(observed);
    gm.variables[0]->shrinkToValue();
    gm.variables[1]->assign(0);
    gm.removeVariables(&Variable::isAssigned);
    Solver solver;
    setupSolver(solver, gm);
    vec<Lit> all_false;
    for (int var = 0; var < 15; ++var) all_false.push(~gm.literalOf(var, 1));
    EXPECT_TRUE(solver.solve(all_false));
    // With 1 observed, the first literal is false and one of the 16 remaining variables must be
    // true; with 0 it already satisfies the clause.
    all_false.push(~gm.literalOf(15, 1));
    EXPECT_EQ(solver.solve(all_false), observed == 0);
  }
}

}  // namespace
}  // namespace skeinwalk
