/*
 * Compares the elimination engines with brute force on small models, and with each other or a
 * closed form where a model is too large to enumerate. Evidence and cutset values live in the
 * variables, which a model shares with the engines run on it, so a test assigns variables, runs an
 * engine, and releases what it or a sampler assigned before the next run. Samplers are checked by
 * their frequencies and, for clauses, also draw by draw against a replay of the same random
 * numbers.
 */
#include <array>
#include <map>
#include <set>

#include "inference/BE.h"
#include "inference/BESAT.h"
#include "inference/EliminationPlan.h"
#include "inference/JT.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

/// Observes a variable at its likeliest value, so that the model stays consistent.
void observe(GM& gm, int var) {
  // There is one sum for each value, taken under the evidence already set, so observing several
  // variables in turn keeps a consistent model consistent.
  const std::vector<double> sums = logSumsByEnumeration(gm, {gm.variables[var]});
  gm.variables[var]->assign(static_cast<int>(std::ranges::max_element(sums) - sums.begin()));
}

TEST(BucketElimination, SumsAndMarginalsAgreeWithEnumeration) {
  forEachModel(kAllShapes, 8, [](GM& gm) {
    const std::vector<int> order = shuffledOrder(gm, 1);
    Clusters clusters;
    gm.getClusters(order, clusters);
    // The tree is built once, without evidence, and propagated again after each observation, so it
    // has to read the assignments anew. The checks run with no evidence, then with 2, then with 2
    // and 5 observed.
    JT tree(gm.variables, gm.functions, clusters, order);
    for (const int next_observed : {2, 5, 0}) {
      expectSameLog(BE(gm.variables, gm.functions, order).log_pe.log(), logSumByEnumeration(gm));
      const BucketProp propagation(gm.variables, gm.functions, order);
      Probabilities expected = marginalsByEnumeration(gm);
      expectNear(probabilitiesOf(propagation.marginals), expected, 1e-9);

      tree.propagate();
      for (const Variable* variable : gm.variables) {
        // For an assigned variable the tree holds the single entry 1, where enumeration gives a
        // row over the whole domain.
        if (variable->isAssigned()) expected[variable->id()] = {1};
      }
      expectNear(probabilitiesOf(tree.marginals), expected, 1e-9);
      observe(gm, next_observed);
    }
  });
}

/// Positions past the clusters become roots. That loses nothing where their clusters would have held their
/// own variable alone, as the last one does, or where their variables are assigned, as a cutset is.
TEST(JoinTree, PositionsWithoutAClusterAreRoots) {
  const struct {
    const char* name;
    int dropped;
    bool assigned;
  } kCases[] = {
      {"the last cluster", 1, false}, {"a cutset's clusters", 4, true}, {"every cluster", 100, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    forEachModel({kWithZeros, kMixedDomains, kTinyWeights}, 4, [&](GM& gm) {
      const std::vector<int> order = shuffledOrder(gm, 3);
      Clusters clusters;
      gm.getClusters(order, clusters);
      // The 100 of the last case exceeds the number of clusters, so the bound at 0 leaves none,
      // and the loop below observes every variable.
      clusters.resize(std::max(isize(clusters) - c.dropped, 0));
      for (int k = isize(clusters); c.assigned && k < isize(order); ++k) observe(gm, order[k]);

      JT tree(gm.variables, gm.functions, clusters, order);
      tree.propagate();
      Probabilities expected = marginalsByEnumeration(gm);
      for (const Variable* variable : gm.variables) {
        if (variable->isAssigned()) expected[variable->id()] = {1};
      }
      expectNear(probabilitiesOf(tree.marginals), expected, 1e-9);
    });
  }
}

TEST(BucketElimination, AVariableInNoFunctionCountsOnceAndIsUniform) {
  GM gm;
  gm.addVariable(2);
  gm.addVariable(4);
  addTable(gm, {0}, {1, 3});
  addTable(gm, {}, {5});
  const BucketProp propagation(gm.variables, gm.functions, {1, 0});
  // The sum is (1 + 3) * 5 = 20: the four values of variable 1 do not multiply it, although its
  // marginal spreads over them.
  expectSameLog(propagation.log_pe.log(), std::log(20));
  expectNear(probabilitiesOf(propagation.marginals), {{0.25, 0.75}, {0.25, 0.25, 0.25, 0.25}}, 1e-12);
  EXPECT_CHECK_FAILS(BE(gm.variables, gm.functions, {}), "pos!=(int)order.size()");
}

/// Half the leaves pull the hub one way and half the other, so that every table on the way is lopsided far
/// beyond the range of a double, and yet both values matter in the end.
TEST(BucketElimination, LosesNothingToEntriesFarApart) {
  GM gm;
  gm.addVariable(2);
  for (int leaf = 1; leaf <= 3000; ++leaf) {
    gm.addVariable(2);
    addTable(gm, {0, leaf},
             leaf <= 1500 ? std::vector{1e-4L, 1.0L, 0.0L, 0.0L} : std::vector{0.0L, 0.0L, 1.0L, 1e-4L});
  }
  const BucketProp propagation(gm.variables, gm.functions, reversed(idsOf(gm.variables)));
  // Summing out a leaf leaves (0.0001, 1) or (1, 0.0001) over the hub. After 1500 leaves of one
  // kind the two entries differ by a factor of 1e6000; after all 3000 both are 1e-6000, which
  // gives twice that as the sum and even marginals.
  expectSameLog(propagation.log_pe.log(), std::log(2) + 1500 * std::log(1e-4), 1e-6);
  expectNear({valuesOf(propagation.marginals[0].table())}, {{0.5, 0.5}}, 1e-6);
}

TEST(EliminationPlan, AgreesWithEnumerationWhateverItRemembers) {
  forEachModel(kAllShapes, 5, [](GM& gm) {
    observe(gm, 3);
    const Scope cutset = variablesAt(gm.variables, {0, 1, 4, 6});
    const std::vector<double> sums = logSumsByEnumeration(gm, cutset);
    for (const std::size_t bytes : {0, 600, 1 << 20}) {
      // The cutset goes in as {4, 0, 6, 1}, unlike the ascending order that numbers the sums, so
      // the result must not depend on how it is listed.
      EliminationPlan plan(gm.variables, gm.functions, shuffledOrder(gm, 2), {4, 0, 6, 1}, bytes);
      std::mt19937 random(bytes);
      for (int round = 0; round < 60; ++round) {
        for (Variable* variable : cutset) {
          // The first round sets the whole cutset. Later ones redraw about a third of it, so that
          // successive evaluations share values and a result remembered for too long would show.
          if (round == 0 || random() % 3 == 0) variable->assign(random() % variable->domain_size());
        }
        // The address reads the values as digits with the first variable lowest: in a binary
        // scope, (1, 0, 1, 0) gives 1 + 4 = 5. The sums are indexed the same way.
        expectSameLog(plan.evaluate().log(), sums[Variable::getValueAddress(cutset)]);
      }
      unassignAll(cutset);
    }
  });
}

/// Weighted grids: each bucket holds a message and small tables of the variables that it keeps, which the
/// plan multiplies in below the message and sums over with the next buckets' variables in one pass.
TEST(EliminationPlan, AgreesWithEnumerationWhereBucketsJoinTheirMessages) {
  constexpr int kWidth = 4;
  constexpr int kHeight = 5;
  std::mt19937 random(7);
  std::uniform_real_distribution<long double> weight(0.01, 1);
  for (int round = 0; round < 4; ++round) {
    GM gm;
    for (int cell = 0; cell < kWidth * kHeight; ++cell) {
      gm.addVariable(2 + (round == 3 && cell % 7 == 0));
      const int size = gm.variables.back()->domain_size();
      std::vector<long double> prior(size);
      for (long double& entry : prior) entry = weight(random);
      addTable(gm, {cell}, prior);
    }
    for (int cell = 0; cell < kWidth * kHeight; ++cell) {
      for (const int neighbour : {cell % kWidth > 0 ? cell - 1 : -1, cell >= kWidth ? cell - kWidth : -1}) {
        if (neighbour < 0) continue;
        std::vector<long double> pair(gm.variables[cell]->domain_size() *
                                      gm.variables[neighbour]->domain_size());
        // About a quarter of the entries are zero, so a cutset assignment may be impossible. Its
        // log is then minus infinity, and the check below asks for an exact zero instead.
        for (long double& entry : pair) entry = random() % 4 == 0 ? 0 : weight(random);
        addTable(gm, {neighbour, cell}, pair);
      }
    }
    const std::vector<int> cutset_ids = round % 2 == 0 ? std::vector{5, 14} : std::vector{1, 10, 18};
    const Scope cutset = variablesAt(gm.variables, cutset_ids);
    const std::vector<double> sums = logSumsByEnumeration(gm, cutset);
    // The first two rounds eliminate the grid in the order of its cells, row by row, and the last
    // two in a shuffled order.
    std::vector<int> order = idsOf(gm.variables);
    if (round >= 2) order = shuffledOrder(gm, round);
    EliminationPlan plan(gm.variables, gm.functions, order, cutset_ids);
    for (int sample = 0; sample < 12; ++sample) {
      for (Variable* variable : cutset)
        variable->assign(static_cast<int>(random() % variable->domain_size()));
      const double expected = sums[Variable::getValueAddress(cutset)];
      if (std::isinf(expected)) {
        EXPECT_TRUE(plan.evaluate().isZero());
      } else {
        expectSameLog(plan.evaluate().log(), expected);
      }
    }
  }
}

/// Tables large enough for every kind of run, and a cutset too large to number its assignments.
TEST(EliminationPlan, AgreesWithOneOffEliminationOnALargeModel) {
  GM gm = randomModel(
      {.variables = 100, .functions = 330, .arity = 3, .largest_domain = 3, .log10_spread = 8}, 1);
  const std::vector<int> order = shuffledOrder(gm, 1);
  // The cutset closes the order, so the 30 variables before it are the ones that the plan sums
  // out.
  const std::vector<int> cutset(order.begin() + 30, order.end());
  EliminationPlan plan(gm.variables, gm.functions, order, cutset);
  myRandom random;
  for (int round = 0; round < 3; ++round) {
    unassignAll(gm.variables);
    for (const int var : cutset) gm.variables[var]->assign(random.gen.IRandomX(0, 1));
    // The plan goes first, since BESample assigns the variables it draws and the plan would then
    // find them fixed. The next round releases them.
    const LogDouble planned = plan.evaluate();
    expectSameLog(planned.log(), BESample(gm.variables, gm.functions, order, random).log_pe.log());
  }
}

TEST(BucketElimination, AgreesWithEnumerationOnWideClusters) {
  forEachModel({{.name = "wide", .variables = 15, .functions = 24, .arity = 6, .zero_share = 0.02}}, 3,
               [](GM& gm) {
                 expectSameLog(BE(gm.variables, gm.functions, shuffledOrder(gm, 3)).log_pe.log(),
                               logSumByEnumeration(gm));
               });
}

TEST(BESample, DrawsFromThePosterior) {
  forEachModel({kMixedDomains, kTinyWeights}, 1, [](GM& gm) {
    constexpr int kSamples = 3000;
    observe(gm, 1);
    // Taken after the observation, so that releasing the drawn variables leaves the evidence in
    // place.
    const Scope free = unassignedPart(gm.variables);
    const Probabilities expected = marginalsByEnumeration(gm);
    Probabilities shares = expected;
    for (std::vector<double>& row : shares) std::ranges::fill(row, 0);
    myRandom random;
    for (int i = 0; i < kSamples; ++i) {
      BESample(gm.variables, gm.functions, shuffledOrder(gm, 4), random);
      for (const Function* function : gm.functions) ASSERT_FALSE(function->currentEntry().isZero());
      for (const Variable* variable : gm.variables) {
        shares[variable->id()][variable->value()] += 1.0 / kSamples;
      }
      unassignAll(free);
    }
    // With 3000 draws a share has a standard error of at most 0.0092, so the tolerance is more
    // than three of them.
    expectNear(shares, expected, 0.03);
  });
  GM impossible = modelOf({1, {{1}, {-1}}});
  myRandom random;
  // A sum of zero leaves nothing to draw from, and the variable stays unassigned.
  EXPECT_TRUE(BESample(impossible.variables, impossible.functions, {0}, random).log_pe.isZero());
  EXPECT_FALSE(impossible.variables[0]->isAssigned());
}

TEST(ClauseEngines, CountAsEnumerationDoes) {
  std::mt19937 random(1);
  for (int round = 0; round < 100; ++round) {
    Formula formula = randomFormula(random, 10, round % 25, 1 + round % 2, 4);
    // This clause holds a literal and its negation, so it is always true and must not change the
    // count.
    formula.clauses.push_back({3, 5, -3});
    const GM gm = modelOf(formula);
    gm.variables[0]->assign(1);
    // Added once the model is built: for the enumeration, this unit clause does what the
    // assignment of variable 0 does for the engine.
    formula.clauses.push_back({1});
    EXPECT_EQ(superhack(gm.variables, gm.clauses, shuffledOrder(gm, round)), formula.models().size());
  }
  GM large = modelOf({3000, {{1, 2}}});
  // The count 0.75 * 2^3000 is far beyond a double, so only its logarithm can be compared.
  EXPECT_NEAR(BESAT(large.variables, large.clauses, idsOf(large.variables)).log_count,
              std::log(0.75) + 3000 * std::log(2), 1e-9);
  large.addVariable(3);
  EXPECT_REFUSED(BESAT(large.variables, large.clauses, idsOf(large.variables)), "variable 3000 has 3 values");
}

TEST(ClauseEngines, DrawEveryModelEquallyOften) {
  const Formula formula{5, {{1, 2}, {-2, 3, 4}, {-1, -4}}};
  const GM gm = modelOf(formula);
  std::map<std::uint64_t, int> drawn;
  myRandom random;
  const std::vector<std::uint64_t> models = formula.models();
  for (int i = 0; i < 400 * isize(models); ++i) {
    BESampleSAT(gm.variables, gm.clauses, {2, 0, 4, 1, 3}, random);
    ++drawn[Variable::getValueAddress(gm.variables)];
    unassignAll(gm.variables);
  }
  // This has to come before the loop, where drawn[model] would insert a missing model. Together
  // the two checks exclude draws that are no model. The 12 models share 4800 draws, so each count
  // has a standard deviation of about 19, and 70 is more than three of them.
  EXPECT_EQ(drawn.size(), models.size());
  for (const std::uint64_t model : models) EXPECT_NEAR(drawn[model], 400, 70);
}

std::vector<int> valuesOf(const Scope& variables) {
  std::vector<int> values;
  for (const Variable* variable : variables) values.push_back(variable->value());
  return values;
}

/// Replays a draw: from the last position to the first, an open variable takes 0 when the generator's next
/// number is below the share of the models with 0 among those that extend the values so far, and 1 when no
/// model has 0.
std::vector<int> drawByCounting(const Formula& formula, const std::vector<int>& order,
                                std::vector<int> values, myRandom& random) {
  const std::vector<std::uint64_t> models = formula.models();
  for (const int var : reversed(order)) {
    // A fixed variable uses up no random number, which keeps the replay in step with the sampler.
    if (values[var] != -1) continue;
    std::array<double, 2> counts{};
    for (const std::uint64_t model : models) {
      bool agrees = true;
      for (int other = 0; other < isize(values); ++other) {
        agrees = agrees && (values[other] == -1 || values[other] == static_cast<int>(model >> other & 1));
      }
      if (agrees) ++counts[model >> var & 1];
    }
    const long double u = std::max<long double>(random.gen.Random(), Double::kFloor);
    // Counts of 3 and 1 give 0 for a u below 0.75. Without a model at 0, even when there is none
    // at 1 either, the first condition yields 1 and avoids dividing zero by zero.
    values[var] = counts[0] > 0 && u < counts[0] / (counts[0] + counts[1]) ? 0 : 1;
  }
  return values;
}

TEST(ClauseEngines, DrawAsTheCountsOfModelsSay) {
  std::mt19937 generator(5);
  int satisfiable = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const Formula formula = randomFormula(generator, 8, 8, 1, 3);
    const std::vector<std::uint64_t> models = formula.models();
    if (models.empty()) continue;
    ++satisfiable;
    GM gm = modelOf(formula);
    // Some rounds have evidence from a model, and some an empty clause, which plays no part.
    if (round % 3 == 1) gm.variables[round % 7]->assign(static_cast<int>(models.back() >> round % 7 & 1));
    if (round % 2 == 1) gm.clauses.emplace_back();
    const std::vector<int> order = shuffledOrder(gm, round);
    const std::vector<int> evidence = valuesOf(gm.variables);
    myRandom random;
    for (int draw = 0; draw < 10; ++draw) {
      // Copied before the draw, because drawing advances random and the replay needs the same
      // numbers.
      myRandom replay = random;
      BESampleSAT(gm.variables, gm.clauses, order, random);
      ASSERT_EQ(valuesOf(gm.variables), drawByCounting(formula, order, evidence, replay));
      for (Variable* variable : gm.variables) {
        if (evidence[variable->id()] == -1) variable->unassign();
      }
    }
  }
  // Rounds without a model are skipped, so this makes sure that more than two thirds of the 24
  // were checked.
  EXPECT_GT(satisfiable, 16);

  // Without a model, x1 gets 1, and the others are drawn as ever.
  GM gm = modelOf({3, {{1}, {-1}, {2, 3}}});
  myRandom random;
  std::set<std::vector<int>> drawn;
  for (int draw = 0; draw < 30; ++draw) {
    BESampleSAT(gm.variables, gm.clauses, {0, 1, 2}, random);
    drawn.insert(valuesOf(gm.variables));
    unassignAll(gm.variables);
  }
  // Thirty draws miss one of three equally likely assignments with a chance of about 3 * (2/3)^30,
  // or 0.00002.
  EXPECT_EQ(drawn, (std::set<std::vector<int>>{{1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));
}

}  // namespace
}  // namespace skeinwalk
