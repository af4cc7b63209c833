/*
 * Tests the readers and writers of whole networks. Three formats describe one small network, and
 * each reader has to replace an existing model by the same functions, whatever order its file uses
 * for tables, scopes and entries. The writers are checked against exact text, by reading a written
 * file back, and by models or paths they must refuse. Readers take their text from the file "in"
 * in the current folder, so a ScratchFolder has to exist first.
 */
#include "model/CPT.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;
using Reader = void (*)(GM&);

void readUAI(GM& gm) { gm.readUAI08("in"); }
void readErgo(GM& gm) { gm.readErgo("in"); }
// This reader alone reports a missing file by its result, so success is checked here for all
// callers.
void readVIB(GM& gm) { EXPECT_TRUE(gm.readVIB("in")); }

// Messages are swallowed; a test that checks them calls the reader through outputOf itself.
GM modelFrom(Reader read, const std::string& text) {
  writeFile("in", text);
  GM gm;
  outputOf([&] { read(gm); });
  return gm;
}

// Variable 1 has the parents 2 and 0, listed in that order. The numbers of its table give their positions.
const std::string kTable0 = " 0.25 0.75\n";
// In the file the child changes fastest, then parent 0, then parent 2. The entry 3 therefore
// stands for child 0, parent 0 at 1 and parent 2 at 0.
const std::string kTable1 = " 1 2  3 4  5 6  7 8  9 10  11 12\n";
// The value 1e-310 lies below the smallest normal double, about 2.225e-308, and is read as 0, as
// is the negative entry. The 3e-308 lies just above and must survive.
const std::string kTable2 = " 1e-310 3e-308 -1\n";

void expectTheSharedNetwork(const GM& gm) {
  EXPECT_THAT(domainSizes(gm.variables), ElementsAre(2, 2, 3));
  ASSERT_EQ(gm.functions.size(), 3U);
  const std::vector<std::vector<int>> parents{{}, {0, 2}, {}};
  // In memory the scope is sorted and its first variable changes fastest, so the file's 1 2 3 4
  // becomes 1 3 2 4.
  const std::vector<std::vector<double>> tables{
      {0.25, 0.75}, {1, 3, 2, 4, 5, 7, 6, 8, 9, 11, 10, 12}, {0, 3e-308, 0}};
  for (int i = 0; i < 3; ++i) {
    const auto& cpt = dynamic_cast<const CPT&>(*gm.functions[i]);
    EXPECT_EQ(cpt.id(), i);
    EXPECT_EQ(cpt.marg_variable(), gm.variables[i]);
    EXPECT_EQ(idsOf(cpt.cond_variables()), parents[i]);
    EXPECT_EQ(valuesOf(cpt.table()), tables[i]);
    EXPECT_EQ(cpt.hasZero(), i == 2);
  }
  EXPECT_EQ(gm.functions[1]->variables(), gm.variables);
}

TEST(NetworkFiles, AllThreeFormatsReplaceTheModelByTheSameNetwork) {
  // The UAI text lists the families in the order 2, 1, 0 with the child last in its scope, the VIB
  // text puts the child first, and the Ergo text goes by variable. The Ergo text also mixes in
  // comment lines, one of them over 5000 characters long, a carriage return and trailing names
  // that must be ignored.
  const struct {
    Reader read;
    std::string text;
    Output messages;
  } cases[] = {
      {readUAI,
       "BAYES 3  2 2 3  3  1 2  3 2 0 1  1 0\n3" + kTable2 + "12" + kTable1 + "2" + kTable0,
       {"", "Reading bayesnet\n"}},
      {readErgo,
       "// a\n/" + std::string(5000, '7') + "\n3\n2\n/ b\n2 3\n0\r\n  /* c */\n2 2 0\n0\n/ d\n2" + kTable0 +
           "12" + kTable1 + "/ e\n3" + kTable2 + "/* Names */\nx y z",
       {"\tReading cpts", "Reading Bayesnet..Done\n"}},
      {readVIB,
       "3  2 2 3  3\n1 0" + kTable0 + "3 1 2 0" + kTable1 + "1 2" + kTable2,
       {"Reading the Bayesian Network...Done\n", ""}},
  };
  const ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messages.out + c.messages.err);
    writeFile("in", c.text);
    // Reading starts from a filled model, so anything kept from it by mistake would show.
    GM gm = randomModel(kPositive, 1);
    const Scope before = gm.copy_of_variables;
    const Output output = outputOf([&] { c.read(gm); });
    EXPECT_EQ(output.out, c.messages.out);
    EXPECT_EQ(output.err, c.messages.err);
    expectTheSharedNetwork(gm);

    const bool uai = c.read == readUAI;
    EXPECT_EQ(gm.type, uai ? BAYES : MARKOV);
    EXPECT_EQ(gm.mode, uai ? DET : NO_ZEROS);
    // Only the UAI reader renews the copy of the variables; the others leave the former list as it
    // was.
    EXPECT_EQ(gm.copy_of_variables, uai ? gm.variables : before);
    EXPECT_EQ(gm.variables[2]->orig_id(), uai ? 2 : -1);
    // The expected list has ten values. Zeros are left out, and so are 10, 11, 12, 0.25 and 0.75,
    // which the file gives after these ten.
    EXPECT_EQ(valuesOf(gm.distinct_values),
              (uai ? std::vector<double>{3e-308, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<double>{}));
  }
}

TEST(NetworkFiles, MarkovScopesComeInAnyOrderAndAnUnknownKindKeepsTheType) {
  const ScratchFolder scratch;
  // The scopes are (1, 0), (0, 1) and the empty one. The last variable listed changes fastest in
  // the file, so the first table is already in memory order, while the second has its middle
  // entries swapped.
  const std::string body = " 2  2 2  3  2 1 0  2 0 1  0  4 .1 .2 .3 .4  4 .1 .2 .3 .4  1 5";
  GM gm = modelFrom(readUAI, "MARKOV" + body);
  // The lower-case word is not a known kind. The model is still MARKOV from the first reading, and
  // that is what the second one must go by.
  writeFile("in", "bayes" + body);
  EXPECT_EQ(outputOf([&] { readUAI(gm); }).err, "Reading Markov network\n");
  EXPECT_EQ(gm.mode, NO_ZEROS);
  ASSERT_EQ(gm.functions.size(), 3U);
  EXPECT_EQ(gm.functions[0]->variables(), gm.variables);
  EXPECT_THAT(valuesOf(gm.functions[0]->table()), ElementsAre(0.1, 0.2, 0.3, 0.4));
  EXPECT_THAT(valuesOf(gm.functions[1]->table()), ElementsAre(0.1, 0.3, 0.2, 0.4));
  EXPECT_THAT(valuesOf(gm.functions[2]->table()), ElementsAre(5));
}

TEST(NetworkFiles, AVariableMayHaveFarMoreValuesThanTheFileHasLines) {
  const ScratchFolder scratch;
  std::string entries;
  for (int value = 0; value < 300000; ++value) entries += value == 299999 ? " 2" : " 1";
  // Variable 0 has 300000 values but appears in no scope, so its domain is not backed by any table
  // entries.
  const GM gm = modelFrom(readUAI, "MARKOV 3 300000 2 300000 2 1 1 1 2\n2 .5 .5\n300000" + entries);
  EXPECT_THAT(domainSizes(gm.variables), ElementsAre(300000, 2, 300000));
  ASSERT_EQ(gm.functions.size(), 2U);
  ASSERT_EQ(gm.functions[1]->table().size(), 300000U);
  EXPECT_EQ(valuesOf(gm.functions[1]->table()).back(), 2);
}

TEST(NetworkFiles, ADirectedCycleIsReadAndWrittenAsItStands) {
  const ScratchFolder scratch;
  // Variables 0 and 1 are each other's parent. The text is just what the writer produces,
  // including the blank at the end of a line, so it must come back unchanged.
  const std::string text = "2\n1 1 \n1 1 \n1 0 \n1\n0.500000 \n\n1\n1.000000 \n\n";
  modelFrom(readErgo, text).writeErgo("out");
  EXPECT_EQ(readFile("out"), text);
}

TEST(NetworkFiles, BadInputIsRefusedWithFileLineAndExpectation) {
  const std::string family_count =
      "as the number of entries (num_probabilities == (cond_num_values*cpt->marg_variable()->domain_size()))";
  const std::string twice = "a variable that is not yet in the scope";
  const struct {
    Reader read;
    std::string text;  // The fault is on the second line.
    std::string expected;
  } cases[] = {
      {readUAI, "\n\n", "BAYES or MARKOV"},
      {readUAI, "MARKOV\n-1", "the number of variables"},
      {readUAI, "MARKOV 2147483647\n2 2", "a domain size (1 to 2147483647), found the end of the file"},
      {readUAI, "MARKOV 1\n0", "a domain size (1"},
      {readUAI, "MARKOV 2 2\n2147483647 0", "a domain size that fits in memory"},
      {readUAI, "MARKOV 1 2 2147483647\n1 0", "the size of a scope (0 to 1)"},
      {readUAI, "MARKOV 2 2 2 1\n2 0 2", "a variable index (0 to 1)"},
      {readUAI, "MARKOV 2 2 2 1\n2 1 1", twice},
      {readUAI, "MARKOV 1 2 1 1 0\n3 1 1 1", "2 as the number of entries (num_probabilities == num_values)"},
      {readUAI, "MARKOV 1 2 1 1 0\n2 1 x", "a table entry, found \"x\""},
      {readUAI, "MARKOV 2 40000 40000 1 2 0 1\n1600000000 1", "a table entry, found the end of the file"},
      {readUAI, "MARKOV 2 65536 65536 1 2 0 1\n0", "a table of at most 2147483647 entries"},
      {readUAI, "BAYES 2 2 2\n1 1 0", "2 as the number of tables"},
      {readUAI, "BAYES 2 2 2 2 1 0\n2 1 0", "a child that has no table yet"},
      {readUAI, "BAYES 1 2 1\n0", "the size of a scope (1 to 1)"},
      {readUAI, "BAYES 1 2 1 1 0\n1 1", "2 " + family_count},
      {readErgo, "/\n0", "the number of variables (1"},
      {readErgo, "2 2 2 0\n-1", "the number of parents (0 to 1)"},
      {readErgo, "2 2 2 0\n1 1", twice},
      {readErgo, "2 2 2 0 1 0 2 1 1\n2 1 1", "4 " + family_count},
      {readVIB, "2 2 2\n3", "2 as the number of tables (num_cpts==num_variables)"},
      {readVIB, "2 2 2 2 1 0 1 1\n1 0 1 1", "1 as the child (marg_variable==i)"},
      {readVIB, "2 2 2 2\n2 0 0", twice},
      {readVIB, "2 65536 65536 2 2 0 1\n1", "a table of at most 2147483647 entries"},
      {readVIB, "1 2 1 1 0\n0.5", "a table entry, found the end of the file"},
  };
  const ScratchFolder scratch;
  GM gm;
  for (const auto& c : cases) {
    writeFile("in", c.text);
    // Under a limit of 1 GiB, reserving room for an announced count would fail for lack of memory.
    // The huge counts must instead lead to the expected message.
    EXPECT_REFUSED((limitAddressSpace(std::size_t{1} << 30), c.read(gm)), "in:2: expected " + c.expected)
        << c.text;
  }
}

TEST(NetworkFiles, OnlyTheVIBReaderSurvivesAMissingFile) {
  const ScratchFolder scratch;
  GM gm = randomModel(kPositive, 1);
  EXPECT_REFUSED(readUAI(gm), "in:1: expected a file that can be read");
  EXPECT_REFUSED(readErgo(gm), "in:1: expected a file that can be read");
  EXPECT_EQ(outputOf([&] { EXPECT_FALSE(gm.readVIB("in")); }).err, "Empty Bayesnet file\n");
  // Equal seeds give equal models, so an exact comparison shows that the failed reading changed
  // nothing.
  EXPECT_EQ(logSumByEnumeration(gm), logSumByEnumeration(randomModel(kPositive, 1)));
}

TEST(Writers, ErgoHasOneRowPerLineAndKeepsTinyEntriesPossible) {
  const ScratchFolder scratch;
  GM gm;
  gm.addVariable(2);
  gm.addVariable(3);
  // The first function belongs to variable 0, which has 2 values, so the writer puts two entries
  // on each of the three lines, one line for each value of variable 1.
  addTable(gm, {0, 1}, {0.25, 0.75, 0, 1e-9, 6e-7, 5e-7});
  addTable(gm, {1}, {1e-900L, 1, 12.5});
  gm.writeErgo("out");
  // Six decimals are used unless they would turn a positive entry into zero: 6e-7 rounds up to
  // 0.000001, but 5e-7 and 1e-9 need an exponent. An entry too small for a double, 1e-900, is
  // raised to just above the smallest normal one, because a reader would take anything smaller for
  // 0.
  EXPECT_EQ(readFile("out"),
            "2\n2 3 \n1 1 \n0 \n"
            "6\n0.250000 0.750000 \n0.0 1.000000e-09 \n0.000001 5.000000e-07 \n\n"
            "3\n2.225076e-308 1.000000 12.500000 \n\n");
}

TEST(Writers, ErgoSurvivesARoundTrip) {
  const ScratchFolder scratch;
  for (const Shape& shape : {kMixedDomains, kNearTheLimit, kFarApart}) {
    SCOPED_TRACE(shape.name);
    const GM written = randomBayesianNetwork(shape, 1);
    written.writeErgo("out");
    const GM read = modelFrom(readErgo, readFile("out"));
    // The sizes must agree before the loop pairs up the functions by index.
    ASSERT_EQ(domainSizes(read.variables), domainSizes(written.variables));
    for (int i = 0; i < isize(read.functions); ++i) {
      const Function& before = *written.functions[i];
      const Function& after = *read.functions[i];
      ASSERT_EQ(idsOf(after.variables()), idsOf(before.variables()));
      // Six decimals can be off by half a unit in the last place, 5e-7. Zeros are compared exactly
      // on the next line, since an entry that turns into 0 changes which states are possible.
      expectNear({valuesOf(after.table())}, {valuesOf(before.table())}, 5e-7);
      EXPECT_TRUE(std::ranges::equal(after.table(), before.table(), {}, &Double::isZero, &Double::isZero));
    }
  }
}

TEST(Writers, ErgoRefusesAnyOtherModelBeforeTouchingTheFile) {
  const ScratchFolder scratch;
  writeFile("out", "kept");
  GM gm;
  gm.addVariable(1);
  gm.addVariable(1);
  addTable(gm, {0}, {1});
  // Each step repairs the fault before it and brings in the next. One function is too few for two
  // variables; then the second function does not contain variable 1; then it has the right scope
  // but no table; last, an id differs from its position.
  EXPECT_REFUSED(gm.writeErgo("out"), "functions.size()==variables.size()");
  Function* second = addTable(gm, {0}, {1});
  EXPECT_REFUSED(gm.writeErgo("out"), "found==true");
  second->replace(gm.variables, {});
  EXPECT_REFUSED(gm.writeErgo("out"), "!table().empty()");
  gm.variables[1]->setId(7);
  EXPECT_REFUSED(gm.writeErgo("out"), "curr_variable->id()==i");
  // The checks come before the file is opened, since opening it for writing would already have
  // emptied it.
  EXPECT_EQ(readFile("out"), "kept");
}

TEST(Writers, TheCNFHeaderCoversTheClausesEvenAfterVariablesLeft) {
  const ScratchFolder scratch;
  GM gm = modelOf({.variables = 3, .clauses = {{1, -2}, {3}, {}}});
  gm.writeSAT("before");
  EXPECT_EQ(readFile("before"), "p cnf 3 3\n1 -2 0\n3 0\n0\n");
  // Two variables are left, but the clauses keep their literals up to 3. A header that counted the
  // remaining variables would be too small for them, so the text must stay the same.
  gm.removeVariables([](const Variable& variable) { return variable.id() == 0; });
  gm.writeSAT("after");
  EXPECT_EQ(readFile("after"), readFile("before"));
}

TEST(Writers, TheConstraintGraphJoinsOnlyTheVariablesOfZeros) {
  const ScratchFolder scratch;
  // Two clauses join 2 and 4, which must give one edge, and a clause with one literal gives none.
  GM gm = modelOf({.variables = 5, .clauses = {{2, 3}, {1, -2, 4}, {2, 4}, {5}}});
  // Neither of these two functions may add an edge: the first has no zero, and the second has no
  // table to look for one in.
  addTable(gm, {0, 4}, {1, 2, 3, 4});
  addTable(gm, {3, 4}, {});
  gm.writeConstraintGraph("out");
  // The header has the number of variables and of edges. Variables count from 1, and the edges are
  // sorted with the smaller end first.
  EXPECT_EQ(readFile("out"), "5 4\n1 2\n1 4\n2 3\n2 4\n");
}

TEST(Writers, ALostFileIsAnError) {
  const GM gm = randomBayesianNetwork(kPositive, 1);
  // A file can be lost in two places: it cannot be created, or it opens and the writing fails. The
  // second can stay unnoticed until buffered text is flushed, so each writer has to check its
  // stream at the end.
  for (const auto write : {&GM::writeErgo, &GM::writeSAT, &GM::writeConstraintGraph}) {
    EXPECT_REFUSED((gm.*write)("/no/such/file"), "/no/such/file: cannot create the file");
    EXPECT_REFUSED((gm.*write)("/dev/full"), "/dev/full: cannot write the file");
  }
}

}  // namespace
}  // namespace skeinwalk
