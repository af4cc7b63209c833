/*
 * Puts one list of observations through four evidence readers and compares the changed model with
 * a twin that has the same values assigned directly. A Format pairs a reader with the text its
 * file must start with, so that the same cases serve several readers. Three readers fold the
 * observed variables away, while readEvidence1 adds indicator functions and keeps the variables.
 * The tests also cover the reported factor, the new numbering, functions without a table and
 * refused input.
 */
#include <sstream>

#include "model/CPT.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

struct Format {
  void (GM::*read)(const std::string&);
  std::string first_line;

  // Writes to the current folder, so the caller needs a ScratchFolder. Use this directly where a
  // refusal is expected, and apply where the output is wanted.
  void readInto(GM& gm, const std::string& pairs) const {
    writeFile("evidence", first_line + pairs);
    (gm.*read)("evidence");
  }
  Output apply(GM& gm, const std::string& pairs) const {
    return outputOf([&] { readInto(gm, pairs); });
  }
};

const Format kUAI{&GM::readUAIO8Evidence, ""};
// The first line has to be skipped whole, however long. It starts like a list with one
// observation, so a reader that did not skip it would take the wrong evidence.
const Format kErgo{&GM::readEvidenceErgo, "1 0 0 " + std::string(5000, 'x') + '\n'};
const Format kVIB{&GM::readEvidenceVIB, ""};
const Format kIndicators{&GM::readEvidence1, "\n"};

/// Assigns three variables their likeliest values, one after the other, and gives the text that says so.
std::string observeSome(GM& gm) {
  std::string pairs = "3";
  for (const int var : {5, 0, 2}) {
    // The marginals are computed anew after each assignment, so each value is the likeliest given
    // the earlier ones. This keeps the evidence as a whole possible wherever the model itself has
    // a positive sum.
    const std::vector<double> marginal = marginalsByEnumeration(gm)[var];
    gm.variables[var]->assign(static_cast<int>(std::ranges::max_element(marginal) - marginal.begin()));
    pairs += ' ' + std::to_string(var) + ' ' + std::to_string(gm.variables[var]->value());
  }
  return pairs;
}

TEST(EvidenceFiles, EveryReaderGivesTheProbabilityAndMarginalsOfEnumeration) {
  const ScratchFolder scratch;
  for (const Format& format : {kUAI, kErgo, kVIB, kIndicators}) {
    for (const auto make : {randomModel, randomBayesianNetwork}) {
      for (const Shape& shape : kAllShapes) {
        SCOPED_TRACE(shape.name);
        // The same shape and seed give two equal models: one is observed by assignment, the other
        // by the reader.
        GM observed = make(shape, 1);
        GM gm = make(shape, 1);
        // A factor folded in earlier must not show in the result. The twin never gets this
        // e^-1000000, and yet both sums have to agree afterwards.
        gm.foldConstant(LogDouble::fromLog(-1e6));
        format.apply(gm, observeSome(observed));
        expectSameLog(logSumByEnumeration(gm), logSumByEnumeration(observed));

        Marginals marginals;
        for (const std::vector<double>& row : marginalsByEnumeration(gm)) {
          std::ranges::transform(row, std::back_inserter(marginals.emplace_back()), Double::orZero);
        }
        // The marginals are computed on the model as the reader left it, but the printed line has
        // to match the twin, whose rows include the observed variables.
        std::ostringstream line;
        gm.printMarginalsUAI10(marginals, line);
        expectNear(parseMarginals(line.str()), marginalsByEnumeration(observed), 1e-6);
      }
    }
  }
}

/// 0 -> 1 -> 2 -> 3.
GM chain() {
  GM gm;
  for (int i = 0; i < 4; ++i) gm.addVariable(2);
  gm.addFunction(CPT(Function({gm.variables[0]}, {Double(0.25), Double()}), gm.variables[0]));
  for (int i = 1; i < 4; ++i) {
    // Each variable after the first is the child of the one before it.
    gm.addFunction(CPT(Function(variablesAt(gm.variables, {i - 1, i}), Double(0.5)), gm.variables[i]));
  }
  return gm;
}

TEST(EvidenceFiles, TheFoldRenumbersAndLeavesEveryCPTUsable) {
  const ScratchFolder scratch;
  for (const Format& format : {kUAI, kErgo, kVIB}) {
    const bool vib = format.read == kVIB.read;
    GM gm = chain();
    // Variable 2 is observed as 1 and variable 0 as 0. The table of variable 0 is covered wholly
    // and goes into the factor as 0.25; the other three functions keep one variable each.
    const Output output = format.apply(gm, "2  2 1  0 0");
    EXPECT_EQ(output.out, vib ? "2 1\n0 0\n" : "");
    EXPECT_EQ(output.err, "Mult-factor = 0.250000\n");
    // Variables 1 and 3 stay and become 0 and 1. The old numbers are recorded, except by the VIB
    // reader.
    EXPECT_EQ(gm.old_variable_ids, (vib ? std::vector<int>{} : std::vector<int>{1, 3}));
    EXPECT_THAT(idsOf(gm.variables), ElementsAre(0, 1));

    ASSERT_EQ(gm.functions.size(), 3U);
    // The middle function belonged to the observed variable 2, so it has no child any more and
    // only a condition, the old variable 1. The others keep their child and lose their parent.
    const Scope children{gm.variables[0], nullptr, gm.variables[1]};
    for (int i = 0; i < 3; ++i) {
      // The cast to a reference throws if the fold left a plain Function in place of a CPT.
      const auto& cpt = dynamic_cast<const CPT&>(*gm.functions[i]);
      EXPECT_EQ(cpt.id(), i);
      EXPECT_EQ(cpt.marg_variable(), children[i]);
      EXPECT_EQ(cpt.cond_variables(), i == 1 ? Scope{gm.variables[0]} : Scope{});
    }
  }
}

TEST(EvidenceFiles, TheMessageShowsTheWholeFactor) {
  const ScratchFolder scratch;
  // The variable has a single value, so observing it covers each one-entry table. The product of
  // two 5e-4000 is 2.5e-7999, below the range of a long double, so the message cannot be printed
  // from a plain product. A zero entry makes the whole factor 0.
  const std::pair<std::vector<long double>, std::string> cases[] = {
      {{}, "1.000000"},
      {{1e20L}, "100000000000000000000.000000"},
      {{5e-4000L, 5e-4000L}, "2.500000e-7999"},
      {{5e-4000L, 5e-4000L, 0}, "0.0"},
  };
  for (const auto& [entries, shown] : cases) {
    GM gm;
    gm.addVariable(1);
    for (const long double entry : entries) addTable(gm, {0}, {entry});
    EXPECT_EQ(kUAI.apply(gm, "1 0 0").err, "Mult-factor = " + shown + '\n');
  }
}

/// Only what the evidence covers wholly is folded; a constant that was there before stays a function.
TEST(EvidenceFiles, OnlyFunctionsWithEvidenceChange) {
  const ScratchFolder scratch;
  for (const Format& format : {kUAI, kErgo, kVIB}) {
    for (const bool observe : {false, true}) {
      GM gm;
      gm.addVariable(2);
      gm.addVariable(2);
      addTable(gm, {}, {0.5});
      addTable(gm, {0, 1}, {0.1, 0.2, 0.3, 0.4});
      addTable(gm, {1}, {0.25, 0.75});
      EXPECT_EQ(format.apply(gm, observe ? "1 1 1" : "0").err,
                observe ? "Mult-factor = 0.750000\n" : "Mult-factor = 1.000000\n");
      Probabilities tables;
      for (const Function* function : gm.functions) tables.push_back(valuesOf(function->table()));
      // Observing variable 1 as 1 leaves the second half of the pair table, {0.3, 0.4}, and moves
      // 0.75 from the last table into the factor. The 0.5 has an empty scope and is not counted as
      // covered.
      const Probabilities expected = observe ? Probabilities{{0.5}, {0.3, 0.4}}
                                             : Probabilities{{0.5}, {0.1, 0.2, 0.3, 0.4}, {0.25, 0.75}};
      EXPECT_EQ(tables, expected);
      EXPECT_EQ(gm.functions[0]->variables(), Scope{});
      for (int i = 0; i < isize(gm.functions); ++i) EXPECT_EQ(gm.functions[i]->id(), i);
    }
  }
}

TEST(EvidenceFiles, AFunctionWithoutATableIsPassedOver) {
  const ScratchFolder scratch;
  GM gm = chain();
  const Function* wide = addTable(gm, {0, 1}, {});
  const Scope scope = wide->variables();
  // The factor is 0.25 * 0.5 = 0.125 from the two covered tables. The wide function is covered as
  // well but has no entry to give, so it is reported and stays the same object with its old scope.
  EXPECT_EQ(kVIB.apply(gm, "2 0 0 1 1").err,
            "Mult-factor = 0.125000\nSomething wrong in assigning evidence\n");
  ASSERT_EQ(gm.functions.back(), wide);
  EXPECT_EQ(wide->variables(), scope);
}

TEST(EvidenceFiles, IndicatorsLeaveTheRestOfTheModelAlone) {
  const ScratchFolder scratch;
  GM gm = chain();
  // A negative count means no observations, so this call adds nothing and the next one adds the
  // fifth function.
  kIndicators.apply(gm, "-3 0 0");
  kIndicators.apply(gm, "1 2 1");
  EXPECT_EQ(unassignedPart(gm.variables).size(), 4U);
  ASSERT_EQ(gm.functions.size(), 5U);
  EXPECT_EQ(gm.functions[4]->id(), -1);
  // The indicator is 0 for the value not observed and 1 for the observed one.
  EXPECT_THAT(valuesOf(gm.functions[4]->table()), ElementsAre(0, 1));
}

TEST(EvidenceFiles, BadPairsAreRefused) {
  // Repeating a variable is refused even with the same value. A huge count is not refused itself;
  // reading stops where the pairs run out.
  const std::pair<std::string, std::string> cases[] = {
      {"x", "the number of observations"},
      {"1 4 0", "a variable with var < variables.size() (0 to 3), found \"4\""},
      {"1 -1 0", "a variable with var < variables.size()"},
      {"1 3 2", "a value with val < variables[var]->domain_size() (0 to 1), found \"2\""},
      {"1 3 -1", "a value with val < variables[var]->domain_size()"},
      {"2 1 0 1 0", "a variable that is not yet observed"},
      {"2147483647 1 0", "a variable with var < variables.size() (0 to 3), found the end of the file"},
  };
  const ScratchFolder scratch;
  GM gm = chain();
  for (const auto& [pairs, expected] : cases) {
    EXPECT_REFUSED(kUAI.readInto(gm, pairs), "evidence:1: expected " + expected);
    EXPECT_REFUSED(kIndicators.readInto(gm, pairs), "evidence:2: expected " + expected);
  }
  EXPECT_REFUSED(kErgo.readInto(gm, "-1"), "evidence:2: expected the number of observations");
  // Each pair is written as soon as it is read.
  EXPECT_REFUSED((mergeOutputIntoErrors(), kVIB.readInto(gm, "3 1 1 0 0 1 1")),
                 "1 1\n0 0\nError: evidence:1: expected a variable that is not yet observed");
  EXPECT_REFUSED(gm.readEvidenceVIB("absent"), "absent:1: expected a file that can be read");
}

}  // namespace
}  // namespace skeinwalk
