/*
 * Runs the four cutset engines on small models and compares what they write with enumeration and
 * with worked sums. The helpers probability and marginals fix the elimination order, capture the
 * result line apart from the diagnostics and return both as an Answer. Further cases pin the
 * diagnostics, the estimate given when time runs out, and the search's bookkeeping for finished
 * assignments and remaining values.
 */
#include <iomanip>
#include <sstream>

#include "inference/CutsetSearch.h"
#include "inference/VEC.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

constexpr long kAmpleTime = 1000;

// `line` is what the engine wrote to the stream passed to it, `output` what it printed besides.
struct Answer {
  std::string line;
  Output output;
};

Answer probability(decltype(VEC)* engine, GM& gm, const std::vector<int>& cutset, long seconds = kAmpleTime) {
  std::ostringstream out;
  // Fifteen digits let the parsed text be compared to within 1e-12.
  out << std::setprecision(15);
  const Output output = outputOf([&] { engine(gm, shuffledOrder(gm, 1), cutset, seconds, out, {}); });
  // Clears the cutset alone, so evidence on other variables survives the call.
  unassignAll(variablesAt(gm.variables, cutset));
  return {out.str(), output};
}

Answer marginals(decltype(VEC_MAR)* engine, GM& gm, const std::vector<int>& cutset) {
  const std::vector<int> order = shuffledOrder(gm, 1);
  Clusters clusters;
  gm.getClusters(order, clusters);
  std::ostringstream out;
  const Output output = outputOf([&] { engine(gm, order, cutset, clusters, kAmpleTime, out); });
  return {out.str(), output};
}

TEST(VEC, AllFourAgreeWithEnumeration) {
  forEachModel(kAllShapes, 4, [](GM& gm) {
    // Done before the enumeration, so both sides have to account for the same constant.
    gm.foldConstant(Double(0.125));
    const double log10_sum = logSumByEnumeration(gm) / std::log(10);
    const Probabilities expected = marginalsByEnumeration(gm);
    // From no cutset, through one listed out of order, to one that leaves no variable to
    // eliminate.
    for (const std::vector<int>& cutset : {std::vector<int>{}, {4}, {5, 0, 3}, idsOf(gm.variables)}) {
      for (const Mode mode : {NO_ZEROS, DET}) {
        gm.mode = mode;
        EXPECT_NEAR(std::stod(probability(VEC, gm, cutset).line), log10_sum, 1e-8);
        // Assignments of negligible weight are left out.
        expectNear(parseMarginals(marginals(VEC_MAR, gm, cutset).line), expected, 1e-5);
      }
      // The inner loop leaves the mode at DET, which is what the two engines below run with.
      EXPECT_NEAR(std::stod(probability(VEC_DET, gm, cutset).line), log10_sum, 1e-8);
      expectNear(parseMarginals(marginals(VEC_MAR_DET, gm, cutset).line), expected, 1e-6);
      // The marginals helper does not unassign anything, so the engines must do it themselves.
      EXPECT_EQ(unassignedPart(gm.variables), gm.variables);
    }
  });
}

TEST(VEC, TakesAssignedVariablesAsEvidence) {
  GM gm = randomModel(kPositive, 1);
  gm.variables[2]->assign(1);
  const double log10_sum = logSumByEnumeration(gm) / std::log(10);
  EXPECT_NEAR(std::stod(probability(VEC, gm, {0, 5}).line), log10_sum, 1e-9);
}

/// Two variables of two and three values, whose first assignment in either enumeration is impossible.
GM twoByThree() {
  GM gm;
  gm.mode = DET;
  gm.addVariable(2);
  gm.addVariable(3);
  addTable(gm, {0, 1}, {0, 2, 3, 4, 5, 0});
  return gm;
}

TEST(VEC, ReportsACompleteRun) {
  GM gm = twoByThree();
  // The weights 2, 3, 4 and 5 sum to 14. The logged figures are log10 6 = 0.778151, log10 14 =
  // 1.14613 and ln 14 = 2.63906.
  EXPECT_EQ(probability(VEC, gm, {0, 1}).output.err,
            "log 10 num values = 0.778151\nExplored = 6out of 6\n14\nExact answer\n");
  EXPECT_EQ(probability(VEC_DET, gm, {0, 1}).output.err,
            "log 10 num values = 0.778151\n1.14613\n14\nExact answer\n");
  EXPECT_EQ(probability(VEC_DET, gm, {}).output.err, "Exact result\n1.14613\n2.63906\n14\n");
  EXPECT_EQ(marginals(VEC_MAR, gm, {0, 1}).output.out, "2\n4\n3\n5\nPE = 1.14613\n");
  EXPECT_THAT(marginals(VEC_MAR_DET, gm, {0, 1}).output.err,
              EndsWith("Explored = 4out of 6\nExact answer\n"));

  // A second table of zeros removes the remaining weight, so even without time the answer is the
  // logarithm of zero.
  addTable(gm, {0}, {0, 0});
  for (auto* engine : {VEC, VEC_DET}) EXPECT_EQ(probability(engine, gm, {0, 1}, 0).line, "-inf\n");
}

TEST(VEC, WithoutTimeExtrapolatesFromTheFirstAssignmentWithWeight) {
  GM gm = twoByThree();
  const Answer walked = probability(VEC, gm, {0, 1}, 0);
  // The first assignment weighs nothing and the second weighs 2, so two of six explored
  // extrapolate to 2 * 6 / 2 = 6.
  EXPECT_NEAR(std::stod(walked.line), std::log10(2.0 * 6 / 2), 1e-12);
  EXPECT_THAT(walked.output.err, EndsWith("Explored = 2out of 6\n2\n"));

  const Answer searched = probability(VEC_DET, gm, {0, 1}, -1);
  // The search meets weight 4 first and has finished no assignment, so it scales that weight to
  // all six: 24.
  EXPECT_NEAR(std::stod(searched.line), std::log10(4.0 * 6), 1e-12);
  EXPECT_THAT(searched.output.err, HasSubstr("Explored = 0out of 0.778151\n"));
  EXPECT_THAT(searched.output.err, testing::Not(HasSubstr("Exact")));
}

TEST(VEC, AStoppedSearchCountsWhatItsOutermostAdvancedLevelHasFinished) {
  GM gm;
  for (const int size : {2, 4, 5}) gm.addVariable(size);
  // Levels count down from their highest value. {1, 3, 4} has advanced nowhere and counts as 1. In
  // {1, 1, -1} the middle level is done with 3 and 2, each covering five assignments. In {0, 1, 2}
  // the outer level is done with 1, covering 4 * 5, and progress further in is not added.
  const std::pair<std::vector<int>, double> cases[] = {
      {{1, 3, 4}, 1}, {{1, 1, -1}, 2 * 5}, {{0, 1, 2}, 4 * 5}};
  for (const auto& [values, finished] : cases) {
    for (Variable* variable : gm.variables) variable->assign(values[variable->id()]);
    EXPECT_NEAR(log10Finished(gm.variables), std::log10(finished), 1e-12);
  }
}

TEST(VEC, ALevelRemovesEachValueOnceAndTakesTheHighestLeft) {
  GM gm;
  gm.addVariable(4)->assign(2);
  VEC_NODE node(gm.variables[0]);
  EXPECT_FALSE(node.variable->isAssigned());
  // Removing 1 a second time must not lower the count again.
  for (const auto& [removed, left] : {std::pair{1, 3}, {1, 3}, {3, 2}}) {
    node.removeValue(removed);
    EXPECT_EQ(node.num_values, left);
  }
  EXPECT_EQ(node.domain, (std::vector<bool>{true, false, true, false}));
  node.takeNextValue();
  EXPECT_EQ(node.variable->value(), 2);
  // Taking a value uses it up: 2 and 0 were left, and only 0 remains.
  EXPECT_EQ(node.num_values, 1);
  EXPECT_CHECK_FAILS(node.removeValue(4), "(int) j < domain.size()");
}

}  // namespace
}  // namespace skeinwalk
