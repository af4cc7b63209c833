/*
 * Checks that the steps which prepare a model for inference leave its probability and marginals
 * alone. The tests build small models, take references from brute-force enumeration or a closed
 * form, apply a step such as pruning, domain reduction, clause splitting or elimination, and
 * compare what the changed model gives. References have to be taken first, since the steps change
 * the model in place; copies serve where one model goes through several steps. Several tests also
 * count what was removed, so that a step that did nothing would fail.
 */
#include <set>
#include <sstream>

#include "inference/BE.h"
#include "inference/JG.h"
#include "sampling/RBSkeinwalk.h"
#include "sampling/RBSkeinwalkSAT.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::HasSubstr;

/// Over the variables and values as read, whatever has become of them.
Probabilities writtenMarginals(const GM& gm) {
  std::ostringstream out;
  // The marginals pass through printed text with six decimals, so callers compare them with a
  // tolerance of 1e-6.
  gm.printMarginalsUAI10(BucketProp(gm.variables, gm.functions, idsOf(gm.variables)).marginals, out);
  return parseMarginals(out.str());
}

int zeroEntries(const GM& gm) {
  int count = 0;
  for (const Function* f : gm.functions) count += std::ranges::count_if(f->table(), &Double::isZero);
  return count;
}

TEST(Evidence, PruningAndAbsorptionKeepTheProbability) {
  int pruned = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    GM gm = randomBayesianNetwork(kMixedDomains, seed);
    GM other;
    gm.variables[3]->assign(0);
    gm.variables[1]->assign(gm.variables[1]->domain_size() - 1);
    const double sum = logSumByEnumeration(gm);
    const Probabilities marginals = marginalsByEnumeration(gm);
    gm.makeCopy(other);

    gm.removeIrrelevantNetwork({3, 1});
    expectSameLog(logSumByEnumeration(gm), sum);
    other.setEvidenceBeliefsUAI08({3, 1});
    expectSameLog(logSumByEnumeration(other), sum);
    // Impossible evidence gives a log sum of minus infinity, and then there are no marginals to
    // compare.
    if (std::isfinite(sum)) expectNear(writtenMarginals(other), marginals, 1e-6);
    pruned += isize(other.variables) - isize(gm.variables);
  }
  EXPECT_GE(pruned, 20 * 3);
}

TEST(DomainReduction, LeavesExactlyThePossibleValuesAndKeepsTheDistribution) {
  forEachModel({kWithZeros, kMixedDomains, kTinyWeights}, 10, [](GM& gm) {
    // A table without variables scales the sum by 0.25, so a reduction that lost constant factors
    // would fail the comparison of sums.
    addTable(gm, {}, {0.25});
    const double sum = logSumByEnumeration(gm);
    const Probabilities marginals = marginalsByEnumeration(gm);
    gm.reduceDomains();
    expectSameLog(logSumByEnumeration(gm), sum);
    expectNear(writtenMarginals(gm), marginals, 1e-6);
    for (const std::vector<double>& marginal : marginalsByEnumeration(gm)) {
      EXPECT_TRUE(marginal.size() > 1 && !contains(marginal, 0.0));
    }
  });
}

/// A reduction that gets no time removes only what propagation alone refutes, and still keeps the sum.
TEST(DomainReduction, KeepsWhatItCouldNotDecideInTime) {
  int kept = 0;
  forEachModel({kWithZeros, kMixedDomains}, 10, [&](GM& gm) {
    const double sum = logSumByEnumeration(gm);
    const Probabilities marginals = marginalsByEnumeration(gm);
    gm.reduceDomains(Deadline::atProcessSeconds(0));
    expectSameLog(logSumByEnumeration(gm), sum);
    expectNear(writtenMarginals(gm), marginals, 1e-6);
    for (const std::vector<double>& marginal : marginalsByEnumeration(gm)) kept += contains(marginal, 0.0);
  });
  // Without values left at probability 0 the deadline would have had no effect, and this test
  // would repeat the one before it.
  EXPECT_GT(kept, 5);
}

TEST(WideClauses, SplittingKeepsTheCountWhateverIsFixed) {
  std::mt19937 random(1);
  for (int round = 0; round < 60; ++round) {
    const Formula formula = randomFormula(random, 9, 12, round % 3 == 0 ? 3 : 1, 8);
    GM gm = modelOf(formula);
    gm.max_clause_arity = 3;
    // functions[k] stands for clauses[k] here, so each is rebuilt in place under the bound of 3,
    // which was set only after modelOf had built the model.
    for (int k = 0; k < isize(gm.clauses); ++k) {
      *gm.functions[k] = Function::clause(gm.clauses[k], gm.variables, 3);
    }
    for (int var = 0; var < 9; ++var) addTable(gm, {var}, {1, 1});
    std::vector<int> observed = indicesBelow(round % 10);
    for (const int var : observed) gm.variables[var]->assign(1);
    // Variables 0 to round % 10 - 1 are fixed at 1, from none to all nine. With three observed the
    // mask is 0b111, and only models with those three bits set are counted.
    const std::uint64_t mask = (1U << observed.size()) - 1;
    const auto count =
        std::ranges::count_if(formula.models(), [&](std::uint64_t m) { return (m & mask) == mask; });

    gm.removeIrrelevantNetwork(observed);
    gm.reduceDomains();
    if (!gm.mult_factor.isZero()) gm.splitWideClauses();
    const LogDouble sum = BE(gm.variables, gm.functions, reversed(idsOf(gm.variables))).log_pe;
    // The steps may move weight out of the tables into the model's factor, so only the product of
    // factor and sum is the count.
    expectSameLog((gm.logFactor() * sum).log(), std::log(count));
  }
}

/// Clauses of 16 variables of their own, whose priors falsify each alone with the chance 0.7^16 = 0.0033,
/// and one at the end that its priors falsify with the chance 0.99^16 = 0.85.
TEST(WideClauses, ListsTheChainsOfTheClausesThatThePriorsAlmostNeverFalsify) {
  constexpr int kLength = 16;
  // Up to 1% in all: three of the unlikely clauses, the first ones when they are alike.
  const std::pair<int, int> likely_and_listed[] = {{1, 1}, {3, 3}, {4, 3}};
  for (const auto& [unlikely, listed] : likely_and_listed) {
    Formula formula{(unlikely + 1) * kLength, {}};
    for (int k = 0; k <= unlikely; ++k) {
      std::vector<int>& clause = formula.clauses.emplace_back();
      for (int var = k * kLength + 1; var <= (k + 1) * kLength; ++var) clause.push_back(var);
    }
    GM gm = modelOf(formula);
    for (int var = 0; var < formula.variables; ++var) {
      const long double prior = var < unlikely * kLength ? 0.3 : 0.01;
      addTable(gm, {var}, {1 - prior, prior});
    }
    gm.splitWideClauses();

    std::set<int> clauses_listed;
    for (const Function* link : gm.rarely_falsified_links) {
      for (const Variable* x : link->variables()) {
        // Splitting adds variables numbered from formula.variables up, which belong to no input
        // clause; the others name their clause by id / 16.
        if (x->id() < formula.variables) clauses_listed.insert(x->id() / kLength);
      }
    }
    const std::vector<int> first = indicesBelow(listed);
    EXPECT_EQ(clauses_listed, std::set<int>(first.begin(), first.end())) << unlikely;
    // A chain of n literals defines n - 2 disjunctions by three clauses each, and closes with one.
    EXPECT_EQ(isize(gm.rarely_falsified_links), listed * (3 * (kLength - 2) + 1));
    GM view;
    gm.viewWithout(gm.rarely_falsified_links, view);
    EXPECT_EQ(isize(view.functions), isize(gm.functions) - isize(gm.rarely_falsified_links));
  }
}

TEST(Reductions, EachKeepsTheProbabilityAndShrinksTheModel) {
  int eliminated = 0;
  int values_removed = 0;
  int entries_zeroed = 0;
  forEachModel({kWithZeros, kMixedDomains, kTinyWeights}, 6, [&](GM& gm) {
    const double sum = logSumByEnumeration(gm);
    GM copy;
    gm.makeCopy(copy);
    copy.eliminate(4);
    expectSameLog(logSumByEnumeration(copy), sum);
    eliminated += isize(gm.variables) - isize(copy.variables);

    // Each reduction starts from a fresh copy, so none of them builds on the work of the one
    // before.
    gm.makeCopy(copy);
    copy.reduce(3);
    expectSameLog(logSumByEnumeration(copy), sum);
    expectNear(writtenMarginals(copy), marginalsByEnumeration(gm), 1e-6);
    values_removed += tableSize(copy.variables) < tableSize(gm.variables) ? 1 : 0;

    gm.makeCopy(copy);
    copy.reduceBN(3, shuffledOrder(gm, 1));
    expectSameLog(logSumByEnumeration(copy), sum);
    entries_zeroed += zeroEntries(copy) - zeroEntries(gm);
  });
  // Three shapes of six models each make 18 models, so this asks for more than three eliminated
  // variables a model on average.
  EXPECT_GT(eliminated, 18 * 3);
  EXPECT_GT(values_removed, 3);
  EXPECT_GT(entries_zeroed, 18);
}

TEST(Reductions, EliminationReportsItsStepsAndStopsAtItsBound) {
  // Variable 0 meets only variable 1, while 1, 2 and 3 share a clause. Under a bound of 2 the
  // first can go, but removing another would join three variables, so three stay.
  GM gm = modelOf({4, {{1, 2}, {2, 3, 4}}});
  EXPECT_EQ(
      outputOf([&] { gm.eliminate(2); }).out,
      "Eliminate:Added functions\nSelected var = 0\n\tElim:New func created\nnum vars= 2\nErasing 1\nErased\n"
      "\tElim: Updated bucks\n");
  EXPECT_EQ(gm.variables.size(), 3);
}

TEST(Reductions, ReducingByAFormulaKeepsItsCount) {
  const ScratchFolder scratch;
  std::mt19937 random(2);
  for (int round = 0; round < 40; ++round) {
    const Formula formula = randomFormula(random, 10, 9, 1, 5);
    writeFile("formula.cnf", formula.dimacs());
    GM gm = modelOf(formula);
    gm.max_clause_arity = 3;
    if (formula.models().empty()) {
      EXPECT_REFUSED(gm.reduceSAT("formula.cnf"), "the model has no consistent assignment");
      EXPECT_REFUSED(gm.reduce(10), "the model has no consistent assignment");
      continue;
    }
    gm.reduceSAT("formula.cnf");
    EXPECT_EQ(RBSkeinwalkSAT::runBE(gm, idsOf(gm.variables)), formula.models().size());
    EXPECT_EQ(gm.missing_tables, gm.functions.size() < gm.clauses.size());
    for (const Variable* variable : gm.copy_of_variables) {
      std::set<int> values;
      for (const std::uint64_t model : formula.models()) values.insert(model >> variable->orig_id() & 1);
      // A variable with the same value in every model must have been fixed at it, and the others
      // stay open at -1. Models 0b01 and 0b11 would fix variable 0 at 1 and leave variable 1 open.
      EXPECT_EQ(variable->value(), values.size() == 1 ? *values.begin() : -1);
    }
  }
}

TEST(Reductions, ACopyOutlivesItsSourceWithItsFactorAndItsWideClauses) {
  GM copy;
  {
    GM gm = modelOf({17, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {-1, -2}}});
    gm.variables[16]->assign(0);
    gm.removeIrrelevantNetwork({16});
    gm.foldConstant(Double(3));
    gm.makeCopy(copy);
  }
  copy.deleteEmptyFunctions();
  EXPECT_EQ(copy.functions.at(0)->id(), 0);
  copy.splitWideClauses();
  std::vector<int> order;
  Clusters clusters;
  double estimate = 0;
  copy.getMinFillOrdering(order, clusters, estimate);
  // The second clause rules out a quarter of the 2^16 assignments of the free variables and leaves
  // 49152. With variable 16 at 0, the wide clause excludes the one where all are 0, and the folded
  // constant triples the rest.
  expectSameLog((copy.logFactor() * BE(copy.variables, copy.functions, order).log_pe).log(),
                std::log(3 * (49152 - 1)));
}

/// 0 -> 1 -> 2, with 2 observed at a value that is unlikely, and impossible unless its other parent 3 is 1.
/// The pruned variables 4 and 5 are children of 0 and of 3.
GM networkWithUnlikelyEvidence(bool children_first) {
  GM gm;
  for (int i = 0; i < 6; ++i) gm.addVariable(2);
  // Entries run with the first variable of the family fastest, so {0.95, 0.2, 0.05, 0.8} over {0,
  // 1} gives variable 1 the value 0 with chance 0.95 when variable 0 is 0, and 0.2 when it is 1.
  // The holder takes the raw table, so that gm receives only the CPT.
  const auto addCPT = [&](int child, const std::vector<int>& family,
                          const std::vector<long double>& entries) {
    GM holder;
    holder.variables = gm.variables;
    gm.addFunction(CPT(*addTable(holder, family, entries), gm.variables[child]));
  };
  addCPT(0, {0}, {0.9, 0.1});
  addCPT(1, {0, 1}, {0.95, 0.2, 0.05, 0.8});
  addCPT(2, {1, 2, 3}, {1, 1, 0, 0, 0.99, 0.3, 0.01, 0.7});
  addCPT(3, {3}, {0.8, 0.2});
  if (children_first) {
    // Here 5 is a parent of 4 although it has the higher number, so the pruned variables cannot
    // simply be handled in the order of their numbers.
    addCPT(4, {0, 4, 5}, {0.9, 0.1, 0.1, 0.9, 0.7, 0.2, 0.3, 0.8});
  } else {
    addCPT(4, {0, 4}, {0.9, 0.1, 0.1, 0.9});
  }
  addCPT(5, {3, 5}, {1, 0.4, 0, 0.6});
  gm.variables[2]->assign(1);
  return gm;
}

TEST(BayesMarginals, PrunedAndFixedVariablesFollowThePosterior) {
  for (const bool children_first : {false, true}) {
    GM network = networkWithUnlikelyEvidence(children_first);
    GM gm;
    network.makeCopy(gm);
    gm.removeIrrelevantNetwork({2});
    gm.reduceDomains();
    // The evidence forces 3 to 1 and takes 2 out along with the pruned 4 and 5, which leaves 0 and
    // 1.
    ASSERT_EQ(gm.variables.size(), 2);
    GM without_knowledge;
    without_knowledge.variables = gm.variables;
    // Built from variables without functions, the join graph knows nothing of the distribution, so
    // the sample weights have to bring in the posterior. For variable 0 the chance of 1 rises from
    // the prior 0.1 to about 0.58.
    JG uniform(without_knowledge, 1, 0, {0, 1}, JG_LSS);
    std::vector<int> sampled{0, 1};
    std::ostringstream out;
    RBSkeinwalk sampler(out);
    EXPECT_THAT(outputOf([&] {
                  sampler.computeBayesBeliefsApp(gm, network, uniform, 0, {0, 1}, 1, sampled, 1);
                }).out,
                HasSubstr("Printing marginals\n"));
    expectNear(parseMarginals(out.str()), marginalsByEnumeration(network), 0.03);
  }
}

TEST(BayesMarginals, WithoutAConsistentAssignmentOnlyTheEvidenceIsCertain) {
  GM network = networkWithUnlikelyEvidence(false);
  network.variables[3]->assign(0);  // Variable 2 takes 1 only beside 3 = 1.
  GM gm;
  network.makeCopy(gm);
  gm.removeIrrelevantNetwork({2, 3});
  gm.reduceDomains();
  GM without_knowledge;
  without_knowledge.variables = gm.variables;
  std::vector<int> order = idsOf(gm.variables);
  JG uniform(without_knowledge, 1, 0, order, JG_LSS);
  std::vector<int> sampled = order;
  std::ostringstream out;
  outputOf([&] { RBSkeinwalk(out).computeBayesBeliefsApp(gm, network, uniform, 0, order, 0, sampled, 1); });
  // Six variables, each written as its number of values and then its marginal. No draw can have
  // weight, so the open variables get zeros, while 2 and 3 get a 1 at the observed value.
  EXPECT_EQ(out.str(), "6 2 0.0 0.0 2 0.0 0.0 2 0.0 1.000000 2 1.000000 0.0 2 0.0 0.0 2 0.0 0.0 \n");
}

}  // namespace
}  // namespace skeinwalk
