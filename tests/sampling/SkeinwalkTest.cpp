/*
 * Runs the whole sampler on poorly informed proposals and holds its estimates against enumeration
 * or a count done by hand. The setup supplies the join graph and the order; each draw is left
 * assigned in the model's variables, and its probabilities give the weight that the estimates
 * average.
 */
#include "sampling/Setups.h"
#include "sampling/Skeinwalk.h"

namespace skeinwalk {
namespace {

TEST(Skeinwalk, ConvergesOnAModelWithDeadEndsAndAFreeVariable) {
  const ScratchFolder scratch;
  GM gm = deadEndModel(-900);
  addTable(gm, {gm.addVariable(3)->id()}, {1, 2, 5});
  const double log10_sum = log10SumByEnumeration(gm);
  const Probabilities expected = marginalsByEnumeration(gm);
  PoorSetup setup(gm, {});
  Skeinwalk sampler(gm, setup.jg, setup.order);
  Marginals marginals;
  const Output output = outputOf([&] {
    sampler.computePE(0, 3000);
    sampler.computeBeliefs(0, 3000, marginals);
  });
  EXPECT_THAT(output.err, testing::EndsWith("Sample 2999 generated \n\tSample 2999 weight computed\n"));
  // A sum this small underflows a double, so logarithms are compared; 0.03 allows a factor of
  // about 1.07.
  EXPECT_NEAR(sampler.log_pe.log10(), log10_sum, 0.03);
  expectNear(probabilitiesOf(marginals), expected, 0.05);
  EXPECT_TRUE(sampler.computePE(0, -1).isZero());
}

TEST(Skeinwalk, EverySolverKnowsTheClausesWithoutATable) {
  const ScratchFolder scratch;
  // The long clause runs from 1 to 16, as 0 is no literal. With 3 to 16 false it leaves 1 | 2,
  // which has three models.
  Formula formula{16, {indicesBelow(17)}};
  formula.clauses[0].erase(formula.clauses[0].begin());
  for (int var = 3; var <= 16; ++var) formula.clauses.push_back({-var});
  GM gm = modelOf(formula);
  PoorSetup setup(gm, {});
  Skeinwalk sampler(gm, setup.jg, setup.order);
  for (int i = 0; i < 20; ++i) {
    std::vector<Double> probabilities;
    sampler.getSample(probabilities);
    ASSERT_TRUE(formula.isSatisfiedBy(Variable::getValueAddress(gm.variables)));
    const long double probability = probabilities[0].value * probabilities[1].value;
    // If the first of the two drawn is true, the other is free: 0.5 * 0.5. If false, the other is
    // forced: 0.5 * 1. The weights 4 and 2 are equally likely and average 3.
    EXPECT_TRUE(probability == 0.25 || probability == 0.5);
  }
  outputOf([&] { EXPECT_NEAR(sampler.computePE(0, 500).value, 3, 0.15); });

  formula.clauses.insert(formula.clauses.end(), {{-1}, {-2}});
  GM inconsistent = modelOf(formula);
  EXPECT_FALSE(Skeinwalk::isconsistent(inconsistent));
  unassignAll(gm.variables);
  EXPECT_TRUE(Skeinwalk::isconsistent(gm));
}

TEST(Skeinwalk, AnInconsistentModelGivesZero) {
  const ScratchFolder scratch;
  GM gm = modelOf({2, {{1}, {-1, 2}, {-2}}});
  PoorSetup setup(gm, {});
  Skeinwalk sampler(gm, setup.jg, setup.order);
  EXPECT_TRUE(sampler.computePE(0, 5).isZero());
  Marginals marginals;
  sampler.computeBeliefs(0, 5, marginals);
  // Exact zeros, where dividing by a total weight of zero would give NaN.
  expectNear(probabilitiesOf(marginals), {{0, 0}, {0, 0}}, 0);
}

}  // namespace
}  // namespace skeinwalk
