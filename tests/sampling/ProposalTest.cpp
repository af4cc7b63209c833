/*
 * Checks the sampling proposals read off a join graph against hand-worked tables and enumeration,
 * and the store of what is known along sampling paths. A model and an order build the graph,
 * message passing fills it, and each sampler derives one table per variable from it. Variables are
 * drawn from the back of the order to its front, so a table's scope holds its own variable and
 * later ones of the order.
 */
#include <numeric>

#include "sampling/IJGPSamplingHelper.h"
#include "sampling/ORStore.h"
#include "sampling/Setups.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

std::vector<int> scopeOf(OS& proposal, int var) { return idsOf(proposal.getFunction(var)->variables()); }

TEST(Proposal, EachKindChoosesItsNodeAndItsEpsilon) {
  GM gm = modelOf({5, {}});
  addTable(gm, {0, 1, 2}, {1, 1, 1, 1, 1, 1, 1, 1});
  addTable(gm, {3}, {1e-9, 1});
  JG jg(gm, 3, 5, {0, 1, 2, 3, 4}, JG_LSS);  // Nodes {0, 1, 2}, {1, 2}, {2} and {3}.
  jg.propagate();
  const std::vector<int> order{2, 1, 0, 3, 4};

  POS pos(&gm, order, &jg);
  // POS answers from the smallest node that holds the variable: {2} for 2, and {1, 2} for 1, where
  // 2 is summed out because it is drawn after 1.
  EXPECT_THAT(scopeOf(pos, 2), ElementsAre(2));
  EXPECT_THAT(scopeOf(pos, 1), ElementsAre(1));
  // With two values the floor is 0.01 / 2 = 0.005, so {1e-9, 1} becomes {0.005, 1} and is divided
  // by 1.005. Variable 4 is in no function and gets a uniform table.
  expectNear({valuesOf(pos.getFunction(3)->table()), valuesOf(pos.getFunction(4)->table())},
             {{0.005 / 1.005, 1 / 1.005}, {0.5, 0.5}}, 1e-8);

  const Output output = outputOf([&] {
    COS cos(&gm, order, &jg);
    // COS answers from the largest node instead, {0, 1, 2} for both variables, and its floor here
    // is 0.1.
    EXPECT_THAT(scopeOf(cos, 2), ElementsAre(0, 1, 2));
    EXPECT_THAT(scopeOf(cos, 1), ElementsAre(0, 1));
    expectNear({valuesOf(cos.getFunction(3)->table())}, {{0.1 / 1.1, 1 / 1.1}}, 1e-8);
  });
  EXPECT_EQ(output.out, "invalid value for var = 4\n");

  COSP one_block(&gm, order, &jg, 0);
  EXPECT_THAT(scopeOf(one_block, 4), ElementsAre(4));
  EXPECT_THAT(scopeOf(one_block, 2), ElementsAre(0, 1, 2));
}

/// On a tree every belief is exact, so each table is the true conditional of its variable given those of its
/// scope, with no entry below 0.01 / |domain|. Only the cutset's tables are made at once; the others, made
/// when asked for while a cutset variable is assigned, still know nothing of that value.
TEST(Proposal, POSGivesEveryVariableItsConditionalTable) {
  forEachModel({kWithZeros, kMixedDomains}, 3, [](GM& gm) {
    const std::vector<int> order = shuffledOrder(gm, 2);
    JG jg(gm, 10, 10, order, JG_LSS);
    jg.propagate();
    std::vector<int> sampled{order[1], order[4]};
    const IJGPSamplingHelper helper(&gm, &jg, 0, putCutsetLast(order, sampled), POS_SAMPLER, isize(sampled));
    std::vector<int> position(order.size());
    for (int k = 0; k < isize(order); ++k) position[putCutsetLast(order, sampled)[k]] = k;

    for (const int var : order) {
      SCOPED_TRACE(var);
      // Assigned only while the table is fetched, which must leave the value in place; the
      // enumeration below has to sum over all values again.
      gm.variables[sampled[0]]->assign(0);
      const Function& table = *helper.sampler->getFunction(var);
      EXPECT_EQ(gm.variables[sampled[0]]->value(), 0);
      gm.variables[sampled[0]]->unassign();
      const Scope& scope = table.variables();
      ASSERT_TRUE(contains(scope, gm.variables[var]));
      for (const Variable* given : scope) EXPECT_GE(position[given->id()], position[var]);

      // Rows by the address with the variable's own digit at 0.
      const std::vector<double> logs = logSumsByEnumeration(gm, scope);
      // The first variable of a scope varies fastest. With domains 2, 3, 2 and the middle variable
      // as `var`, the stride is 2 and rows start at addresses 0, 1, 6 and 7.
      int stride = 1;
      for (const Variable* x : scope) {
        if (x->id() == var) break;
        stride *= x->domain_size();
      }
      const int size = gm.variables[var]->domain_size();
      for (int first = 0; first < isize(logs); ++first) {
        if (first / stride % size != 0) continue;
        std::vector<double> row;
        for (int value = 0; value < size; ++value) row.push_back(std::exp(logs[first + value * stride]));
        const double eps = 0.01 / size;
        double sum = std::accumulate(row.begin(), row.end(), 0.0);
        // Zeros are exempt from the floor, and testing for them first avoids 0 / 0 in an empty
        // row. With two values, {0.001, 0.999} becomes {0.005, 0.999}, then is divided by 1.004.
        for (double& entry : row) entry = entry == 0 ? 0 : std::max(entry / sum, eps);
        sum = std::max(std::accumulate(row.begin(), row.end(), 0.0), 1.0);  // A row of zeros stays so.
        for (int value = 0; value < size; ++value) {
          EXPECT_NEAR(table.table()[first + value * stride].value, row[value] / sum, 1e-9);
        }
      }
    }
  });
}

TEST(Proposal, RepropagatingOnATreeDrawsFromThePosterior) {
  GM gm = randomModel(kWithZeros, 2);
  const std::vector<int> order = shuffledOrder(gm, 1);
  JG jg(gm, 10, 10, order, JG_LSS);
  const IJGPSamplingHelper helper(&gm, &jg, 250, order, POS_SAMPLER);
  EXPECT_EQ(helper.p, 100);
  myRandom random;
  for (const int var : reversed(order)) {
    int value = 0;
    Double weight;
    helper.sampler->getSample(var, value, weight, random);
    // Compared before the value is assigned, since the marginal must be conditioned on the earlier
    // draws alone.
    EXPECT_NEAR(weight.value, marginalsByEnumeration(gm)[var][value], 1e-9);
    gm.variables[var]->assign(value);
  }
}

TEST(Proposal, TheFilterRemovesDeadEndsAndOwnsUpToOne) {
  // Clause numbers start at 1, variables at 0. The first two clauses leave variable 1 no value
  // once variable 0 is true, and the last two force variable 2 to be true.
  GM gm = modelOf({3, {{-1, 2}, {-1, -2}, {3, 2}, {3, -2}}});
  const std::vector<int> order{1, 0, 2};
  JG jg(gm, 2, 0, order, JG_LSS);
  jg.propagate();
  COS cos(&gm, order, &jg);
  myRandom random;
  int value = -1;
  Double weight;
  for (int i = 0; i < 20; ++i) {
    cos.getSample(2, value, weight, random);
    ASSERT_TRUE(value == 1 && weight.value == 1);
  }
  gm.variables[2]->assign(1);
  gm.variables[0]->assign(1);
  // Both values of variable 1 are now refuted, so the draw reports weight zero and overwrites
  // `value`, which was 1.
  cos.getSample(1, value, weight, random);
  EXPECT_TRUE(value == 0 && weight.isZero());
}

TEST(ORStore, KeepsEachPathsKnowledgeApart) {
  GM gm;
  gm.addVariable(2);
  gm.addVariable(3);
  ORStore store(gm, {1, 0});
  // The root has three cells for variable 1, and its value 2 opens two more for variable 0.
  // Walking the same path again must add none.
  for (int repeat = 0; repeat < 2; ++repeat) {
    store.AddAssignment(1, 2);
    store.AddNoGood(0, 0);
    store.AddAssignment(0, 1);
    EXPECT_EQ(store.bytes(), 5 * 8);
  }
  // The dead end was recorded below value 2, so below value 0 nothing is known. Completing this
  // path brings the store back to its root, where the checks that follow begin.
  store.AddAssignment(1, 0);
  EXPECT_EQ(store.check(0, 0, false), DONTKNOW);
  store.AddAssignment(0, 0);
  EXPECT_EQ(store.check(1, 2, true), CONSISTENT);
  EXPECT_EQ(store.check(0, 0, false), INCONSISTENT);
  EXPECT_CHECK_FAILS(store.AddGood(0, 0), "storage[next_pointer+val].v == DONTKNOW ||");
  EXPECT_CHECK_FAILS(store.check(1, 0, false), "sampling_order[next_var]==var");
  store.reset();
  EXPECT_EQ(store.check(1, 2, false), DONTKNOW);
  EXPECT_EQ(store.bytes(), 3 * 8);
  EXPECT_CHECK_FAILS(ORStore(gm, {}), "!sampling_order.empty()");
}

}  // namespace
}  // namespace skeinwalk
