/*
 * Tests the two readers of DIMACS files: one that also takes a probability for each variable, and
 * one for plain clauses. Both turn clauses into functions of a GM, which the tests compare with
 * expected tables, with the number of models of a formula, or with the refusal message and its
 * line number. The files are written to the current folder, so a ScratchFolder must exist before a
 * reader is called.
 */
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

GM readWeighted(const std::string& text) {
  writeFile("model.cnf", text);
  GM gm;
  gm.readProbCNF("model.cnf");
  return gm;
}

TEST(ProbCNF, BuildsClauseFunctionsAndPriors) {
  const ScratchFolder scratch;
  GM gm;
  const Output output =
      outputOf([&] { gm = readWeighted("x\nc a\np cnf 3 3\n-2 1 -2 0\nc b\n3 -3 0 0\n.25 1.5 -1 more"); });
  EXPECT_EQ(output.out, "\nError: File not in DIMACS format?\nProblem read\n");
  EXPECT_EQ(output.err, "Is zero\n");
  // The repeated -2 is dropped. Indices count from 0, so -2 becomes the negated variable 1.
  EXPECT_THAT(gm.clauses[0], ElementsAre(Lit(1, true), Lit(0)));
  Probabilities tables;
  for (const Function* function : gm.functions) tables.push_back(valuesOf(function->table()));
  // The first clause fails for variable 0 false and variable 1 true, which is entry 2. The clause
  // "3 -3" is always true and becomes the constant 1, the empty clause the constant 0. A prior p
  // gives (1 - p, p) with negative results raised to 0, so 1.5 gives (0, 1.5) and -1 gives (2, 0).
  EXPECT_EQ(tables, (Probabilities{{1, 1, 0, 1}, {1}, {0}, {0.75, 0.25}, {0, 1.5}, {2, 0}}));
  EXPECT_TRUE(gm.type == MARKOV && gm.mode == DET && !gm.missing_tables && gm.copy_of_variables.empty());
}

TEST(ProbCNF, OnlyClausesOfMoreThanFifteenDifferentLiteralsLackATable) {
  const ScratchFolder scratch;
  for (const int last : {15, 16}) {
    // With 15 as the last number, the literal is repeated and 15 different ones remain: a table of
    // 2^15 = 32768 entries. With 16 there is no table.
    const GM gm = readWeighted("p cnf 16 1\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 " + std::to_string(last) +
                               " 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    EXPECT_EQ(gm.missing_tables, last == 16);
    EXPECT_EQ(gm.functions[0]->table().size(), last == 16 ? 0 : 32768);
  }
}

TEST(ProbCNF, RefusesABadFileWithItsLine) {
  const ScratchFolder scratch;
  const std::pair<const char*, const char*> cases[] = {
      {"c only\n", "1: expected the problem line"},
      {"p cnf -2 1\n", "1: expected the number of variables"},
      {"p cnf 2 99999999999\n", "1: expected the number of clauses"},
      {"p cnf 2 1\n1 3 0\n.5 .5\n", "2: expected a literal or 0 (-2 to 2), found \"3\""},
      {"p cnf 2 1\n1 -2", "2: expected a literal or 0 (-2 to 2), found the end of the file"},
      {"p cnf 2 2\n1 -2 0\n0.3 0.6\n", "3: expected a literal or 0 (-2 to 2), found \"0.3\""},
      {"p cnf 2 1\n1 0\n0.3 1e999\n", "3: expected a probability"},
      {"p cnf 1000000000 1\n1 0\n0.3\n", "3: expected a probability, found the end of the file"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_REFUSED(readWeighted(text), std::string("model.cnf:") + message);
  }
  // Merging the two streams lets one text check the order of the messages. The extra parentheses
  // keep the comma from splitting the macro's arguments.
  EXPECT_REFUSED((mergeOutputIntoErrors(), readWeighted("p cnf 1000000000 2\n1 0\nc\n")),
                 "\nError: Unexpected end of file.\nError: model.cnf:3: expected a clause");
}

TEST(PlainCNF, ReadsClausesWithoutPriors) {
  const ScratchFolder scratch;
  std::mt19937 random(1);
  const Formula formula = randomFormula(random, 8, 12, 2, 4);
  writeFile("formula.cnf", "c a\n" + formula.dimacs());
  GM gm;
  ASSERT_TRUE(gm.readCNF("formula.cnf"));
  // Without priors each model weighs 1, so the sum is the number of models.
  expectSameLog(logSumByEnumeration(gm), std::log(formula.models().size()));
  EXPECT_EQ(gm.clauses, modelOf(formula).clauses);

  writeFile("formula.cnf", "x\n" + formula.dimacs());
  // The plain reader gives up at an unknown first line, where the weighted one goes on.
  EXPECT_FALSE(GM().readCNF("formula.cnf"));
}

/// Only the plain reader has no probabilities to back its count of variables.
TEST(PlainCNF, TakesAsManyVariablesAsMemoryCouldHold) {
  const ScratchFolder scratch;
  writeFile("formula.cnf", "p cnf 300000 1\n-300000 0\n");
  GM gm;
  ASSERT_TRUE(outputOf([&] { gm.readCNF("formula.cnf"); }).out == "Problem read\n");
  ASSERT_EQ(gm.variables.size(), 300000U);
  EXPECT_THAT(gm.clauses, ElementsAre(ElementsAre(Lit(299999, true))));

  writeFile("formula.cnf", "p cnf 1073741823 0\n");
  EXPECT_REFUSED((limitAddressSpace(std::size_t{1} << 30), GM().readCNF("formula.cnf")),
                 "formula.cnf:1: expected a number of variables that fits in memory, found \"1073741823\"");
  // The weighted reader gets the same count under the same limit, yet fails at the missing prior
  // and not for lack of memory.
  EXPECT_REFUSED((limitAddressSpace(std::size_t{1} << 30), readWeighted("p cnf 1073741823 0\n")),
                 "model.cnf:1: expected a probability, found the end of the file");
}

}  // namespace
}  // namespace skeinwalk
