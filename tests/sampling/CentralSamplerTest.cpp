#include <iomanip>

#include "model/Encoding.h"
#include "sampling/ConsistentSampler.h"
#include "sampling/RBSkeinwalk.h"
#include "sampling/RB_IJGP_Sampler.h"
#include "sampling/Setups.h"

namespace skeinwalk {
namespace {

using Estimator = std::function<void(GM&, PoorSetup&, long seconds)>;

const std::pair<const char*, Estimator> kProbabilityEstimators[] = {
    {"computePEApp",
     [](GM& gm, PoorSetup& s, long seconds) {
       RBSkeinwalk(s.out).computePEApp(gm, s.jg, 0, s.order, seconds, s.sampled, 1);
     }},
    {"computePE, filtered",
     [](GM& gm, PoorSetup& s, long seconds) {
       s.out << RB_IJGP_Sampler::computePE(gm, s.jg, 0, s.order, s.sampled, seconds);
     }},
    {"computePE, plain",
     [](GM& gm, PoorSetup& s, long seconds) {
       gm.mode = NO_ZEROS;
       s.out << RB_IJGP_Sampler::computePE(gm, s.jg, 0, s.order, s.sampled, seconds);
     }},
};

const std::pair<const char*, Estimator> kMarginalEstimators[] = {
    {"computeBeliefsApp_Improved",
     [](GM& gm, PoorSetup& s, long seconds) {
       RBSkeinwalk(s.out).computeBeliefsApp_Improved(gm, s.jg, 0, s.order, seconds, s.sampled, 1, s.clusters);
     }},
    {"computeBeliefsApp",
     [](GM& gm, PoorSetup& s, long seconds) {
       RBSkeinwalk(s.out).computeBeliefsApp(gm, s.jg, 0, s.order, seconds, s.sampled, 1);
     }},
    {"computeBeliefs_Improved",
     [](GM& gm, PoorSetup& s, long seconds) {
       RB_IJGP_Sampler().computeBeliefs_Improved(gm, s.jg, 0, s.order, s.clusters, s.sampled, seconds, s.out);
     }},
};

std::string estimate(const Estimator& estimator, GM& gm, const std::vector<int>& cutset, long seconds) {
  PoorSetup setup(gm, cutset);
  setup.out << std::setprecision(12);
  estimator(gm, setup, seconds);
  EXPECT_EQ(unassignedPart(gm.variables), gm.variables);
  return setup.out.str();
}

TEST(Estimators, ProbabilitiesConvergeFarBelowTheFloor) {
  for (const auto& [name, estimator] : kProbabilityEstimators) {
    SCOPED_TRACE(name);
    GM gm = deadEndModel(-900);
    gm.foldConstant(Double(0.01));
    EXPECT_NEAR(std::stod(estimate(estimator, gm, kDeadEndCutset, 2)), log10SumByEnumeration(gm), 0.03);
  }
}

TEST(Estimators, MarginalsConvergeFarAboveTheRange) {
  for (const auto& [name, estimator] : kMarginalEstimators) {
    SCOPED_TRACE(name);
    GM gm = deadEndModel(900);
    expectNear(parseMarginals(estimate(estimator, gm, kDeadEndCutset, 3)), marginalsByEnumeration(gm), 0.06);
  }
}

/// The second variable's value 0 is refuted after the first has taken 1, whether it is drawn or not.
TEST(Estimators, RefutedValuesThatAreNotDrawnDoNotBiasTheMarginals) {
  GM gm = modelOf({3, {{-1, 2, 3}, {-1, 2, -3}}});
  gm.copy_of_variables = gm.variables;
  GM without_knowledge;
  without_knowledge.variables = gm.variables;
  JG uniform(without_knowledge, 1, 0, {2, 1, 0}, JG_LSS);
  std::vector<int> sampled{0, 1};
  std::ostringstream out;
  RBSkeinwalk(out).computeBeliefsApp_Improved(gm, uniform, 0, {2, 1, 0}, 1, sampled, 1,
                                              {{0, 1, 2}, {0, 1}, {0}});
  EXPECT_NEAR(parseMarginals(out.str())[0][1], 1.0 / 3, 0.025);
}

TEST(Estimators, AnEmptyCutsetIsExactAtOnceAndAnUnsatisfiableModelIsZero) {
  constexpr long kNeverReached = 1000000;
  const auto unsatisfiable = [] {
    GM gm = modelOf({2, {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}});
    gm.copy_of_variables = gm.variables;
    return gm;
  };
  for (const auto& [name, estimator] : kProbabilityEstimators) {
    SCOPED_TRACE(name);
    GM gm = deadEndModel();
    EXPECT_NEAR(std::stod(estimate(estimator, gm, {}, kNeverReached)), log10SumByEnumeration(gm), 1e-9);
    gm = unsatisfiable();
    EXPECT_THAT(estimate(estimator, gm, {0}, 0), testing::StartsWith("-inf"));
  }
  for (const auto& [name, estimator] : kMarginalEstimators) {
    SCOPED_TRACE(name);
    GM gm = deadEndModel();
    expectNear(parseMarginals(estimate(estimator, gm, {}, kNeverReached)), marginalsByEnumeration(gm), 1e-9);
    gm = unsatisfiable();
    EXPECT_EQ(estimate(estimator, gm, {0}, 0), "2 2 0.0 0.0 2 0.0 0.0 \n");
  }
}

/// Replays the draws from the proposal's tables and the generator, with enumeration as the consistency test.
TEST(ConsistentSampler, DrawsAndWeighsAsPlainRejectionDoes) {
  GM gm = deadEndModel();
  PoorSetup setup(gm, kDeadEndCutset);
  POS proposal(&gm, putCutsetLast(setup.order, setup.sampled), &setup.jg);
  PrefixSolver solver = prefixSolverFor(gm);
  ConsistentSampler sampler(solver, gm, setup.jg, 0, setup.order, setup.sampled, 1);
  myRandom random;
  int rejections = 0;
  for (int i = 0; i < 30; ++i) {
    const CutsetSample sample = sampler.draw();
    unassignAll(gm.variables);
    double probability = 1;
    for (const int var : setup.sampled) {
      const std::vector<double> sums = logSumsByEnumeration(gm, {gm.variables[var]});
      std::vector<Double> row;
      proposal.getFunction(var)->readRow(gm.variables[var], row);
      int value = generateSample(row, random, true);
      for (; std::isinf(sums[value]); ++rejections) {
        row[value] = Double();
        value = generateSample(row, random, true);
      }
      double consistent = 0;
      for (int other = 0; other < isize(row); ++other) {
        consistent += std::isinf(sums[other]) ? 0 : row[other].value;
      }
      probability *= row[value].value / consistent;
      gm.variables[var]->assign(value);
    }
    ASSERT_EQ(sample.values, currentValues(variablesAt(gm.variables, setup.sampled)));
    EXPECT_TRUE(sample.settled);
    expectSameLog(sample.correction.upper.log(), -std::log(probability));
  }
  EXPECT_GT(rejections, 10);
}

/// Value 0 of the last variable would need one pigeon more than holes, which no short test can refute (a
/// matching would, so the clauses are kept from forming a graph).
GM hardToRefute(int holes = 7, long double opening_prior = 0.01) {
  Formula formula = pigeonFormula(holes);
  addImpliedClause(formula);
  ++formula.variables;
  for (std::vector<int>& clause : formula.clauses) clause.push_back(formula.variables);
  GM gm = modelOf(formula);
  addTable(gm, {formula.variables - 1}, {opening_prior, 1 - opening_prior});
  return gm;
}

/// A join graph that knows only the model's last function, so that its proposal is that function alone.
struct LastFunctionProposal {
  static GM onlyLast(const GM& gm) {
    GM only_last;
    only_last.variables = gm.variables;
    only_last.functions = {gm.functions.back()};
    return only_last;
  }
  LastFunctionProposal(const GM& gm, const std::vector<int>& order)
      : only_last(onlyLast(gm)), jg(only_last, 1, 0, order, JG_LSS) {
    jg.propagate();
  }

  GM only_last;
  JG jg;
};

TEST(ConsistentSampler, UndecidedValuesBracketTheWeightUntilTheyAreDecided) {
  GM gm = hardToRefute();
  const std::vector<int> order = idsOf(gm.variables);
  LastFunctionProposal proposal(gm, order);
  JG& jg = proposal.jg;
  std::vector<int> sampled = order;
  PrefixSolver solver = prefixSolverFor(gm);
  ConsistentSampler sampler(solver, gm, jg, 0, order, sampled, 0);

  const CutsetSample first = sampler.draw();
  ASSERT_FALSE(first.settled);
  const double truth = 56 * std::log(2);
  expectSameLog(first.correction.lower.log(), truth);
  expectSameLog(first.correction.upper.log(), truth - std::log(0.99));
  EXPECT_EQ(purgeORStore(sampler, {first}).upper, first.correction.upper);
  while (!sampler.draw().settled) continue;
  expectSameLog(purgeORStore(sampler, {first}).upper.log(), truth);

  // With one sample the answer lies midway; with many, the early ones have been settled too.
  for (const auto& [seconds, share] : {std::pair{0, (0.99 + 1) / 2}, std::pair{3, 0.99}}) {
    unassignAll(gm.variables);
    std::ostringstream out;
    out << std::setprecision(12);
    RBSkeinwalk(out).computePEApp(gm, jg, 0, order, seconds, sampled, 0);
    EXPECT_NEAR(std::stod(out.str()), std::log10(share) + 56 * std::log10(2), 1e-9);
  }

  // A sample that is never settled still counts for the marginals.
  gm.copy_of_variables = {gm.variables.back()};
  std::ostringstream out;
  RBSkeinwalk(out).computeBeliefsApp(gm, jg, 0, order, 0, sampled, 0);
  EXPECT_EQ(out.str(), "1 2 0.0 1.000000 \n");
}

/// The opening value is drawn first and now and then; no test can refute it in time. Samples before it count
/// as they would have, and without one the estimator writes nothing.
TEST(Estimators, DropTheSampleThatTheDeadlineInterrupts) {
  constexpr int kHoles = 12;
  constexpr double kFreeVariables = kHoles * (kHoles + 1);
  for (const auto& [opening_prior, answers] : {std::pair{0.05L, true}, std::pair{1.0L, false}}) {
    SCOPED_TRACE(static_cast<double>(opening_prior));
    GM gm = hardToRefute(kHoles, opening_prior);
    const std::vector<int> order = idsOf(gm.variables);
    LastFunctionProposal proposal(gm, order);
    std::vector<int> sampled = order;
    std::ostringstream out;
    out << std::setprecision(12);
    RBSkeinwalk sampler(out);
    sampler.deadline = Deadline::in(1);
    EXPECT_EQ(sampler.computePEApp(gm, proposal.jg, 0, order, 1000, sampled, 1), answers);
    EXPECT_EQ(unassignedPart(gm.variables), gm.variables);
    if (!answers) {
      EXPECT_EQ(out.str(), "");
      continue;
    }
    // The opening value stays undecided: the lower estimate is right and the upper one a little above.
    const double lower = std::log10(1 - opening_prior);
    EXPECT_NEAR(std::stod(out.str()),
                std::log10((std::pow(10, lower) + 1) / 2) + kFreeVariables * std::log10(2), 1e-9);
  }
}

/// The proposal takes what it needs from the join graph at once, so freeing the graph changes nothing.
TEST(Estimators, FreeingTheJoinGraphChangesNoSample) {
  std::vector<std::string> answers;
  for (const bool releases : {false, true}) {
    GM gm = deadEndModel();
    PoorSetup setup(gm, kDeadEndCutset);
    setup.out << std::setprecision(17);
    RBSkeinwalk sampler(setup.out);
    sampler.interval = 1;
    sampler.releases_join_graph = releases;
    sampler.computePEApp(gm, setup.jg, 0, setup.order, 0, setup.sampled, 1);
    answers.push_back(setup.out.str());
  }
  EXPECT_EQ(answers[0], answers[1]);
}

/// A proposal of 0.9 for a value of prior 0.99 weighs a sample of it 1.1, more than the model allows.
TEST(Estimators, NeverAnswerAboveTheModelsBound) {
  GM gm = modelOf({1, {}});
  addTable(gm, {0}, {0.01, 0.99});
  GM proposal_model;
  proposal_model.variables = gm.variables;
  addTable(proposal_model, {0}, {0.1, 0.9});
  LastFunctionProposal proposal(proposal_model, {0});
  for (const LogDouble& bound : {gm.upper_bound, LogDouble()}) {
    gm.upper_bound = bound;
    std::vector<int> sampled{0};
    std::ostringstream out;
    out << std::setprecision(12);
    RBSkeinwalk(out).computePEApp(gm, proposal.jg, 0, {0}, 0, sampled, 1);
    EXPECT_NEAR(std::stod(out.str()), std::min(std::log10(1.1L), bound.log10()), 1e-9);
  }
}

/// Value 1 of y would need eight pigeons in seven holes, which no test with a budget of 0 refutes. Its
/// proposal is small, more so beside a = 1, so it stays undecided until it is first drawn and refuted, and
/// until then the samples beside a = 0 weigh too much by more than the others.
TEST(Estimators, MarginalsConvergeWhileValuesAreUndecided) {
  constexpr int y = 56;
  constexpr int a = 57;
  constexpr int b = 58;
  Formula formula = pigeonFormula(7);
  ++formula.variables;
  for (std::vector<int>& clause : formula.clauses) clause.push_back(-formula.variables);
  GM gm = modelOf(formula);
  gm.addVariable(2);
  gm.addVariable(2);
  gm.copy_of_variables = gm.variables;
  const auto addTables = [](GM& model, int y_id, int a_id, int b_id) {
    addTable(model, {y_id, a_id}, {1, 0.05, 1, 0.01});
    addTable(model, {a_id, b_id}, {1, 3, 2, 0.5});
    addTable(model, {a_id}, {0.3, 0.7});
  };
  addTables(gm, y, a, b);

  // The proposal knows the tables but not the clauses. The truth has y = 0.
  GM known;
  known.variables = gm.variables;
  known.functions.assign(gm.functions.end() - 3, gm.functions.end());
  std::vector<int> order = indicesBelow(y);
  order.insert(order.end(), {y, b, a});  // Drawn from the end.
  JG jg(known, 10, 10, order, JG_LSS);
  jg.propagate();
  GM truth;
  for (int i = 0; i < 3; ++i) truth.addVariable(2);
  addTables(truth, 0, 1, 2);
  addTable(truth, {0}, {1, 0});

  std::vector<int> sampled = order;
  PrefixSolver solver = prefixSolverFor(gm);
  ConsistentSampler sampler(solver, gm, jg, 0, order, sampled, 0);
  int unsettled = 0;
  for (int i = 0; i < 100; ++i) {
    unsettled += sampler.draw().settled ? 0 : 1;
    unassignAll(gm.variables);
  }
  EXPECT_GT(unsettled, 10);

  Clusters clusters;
  gm.getClusters(order, clusters);
  std::ostringstream out;
  RBSkeinwalk(out).computeBeliefsApp_Improved(gm, jg, 0, order, 3, sampled, 0, clusters);
  const Probabilities marginals = parseMarginals(out.str());
  expectNear({marginals.begin() + y, marginals.end()}, marginalsByEnumeration(truth), 0.06);
}

}  // namespace
}  // namespace skeinwalk
