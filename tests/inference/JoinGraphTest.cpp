/*
 * Runs join graphs and directional consistency checks on small models and compares their answers
 * with enumeration, with one another or with worked results. A typical case builds a graph over a
 * shuffled order, calls propagate and reads the marginals through beliefs. Evidence lives in the
 * model's variables, which the graphs built on that model share, so whether a variable is assigned
 * before or after a propagation is part of what a case checks.
 */
#include <sstream>

#include "inference/DRC.h"
#include "inference/JG.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

Probabilities beliefs(JG& jg) {
  jg.updateMarginals(true);
  return probabilitiesOf(jg.marginals);
}

/// Assigns every third variable its likeliest value.
void assignEvidence(GM& gm) {
  // Taken before the first assignment, so a later variable's choice does not depend on the
  // evidence set ahead of it.
  const Probabilities prior = marginalsByEnumeration(gm);
  for (int var = 0; var < isize(prior); var += 3) {
    // max_element returns the first of equal entries, so a tie goes to the lowest value: {0.4,
    // 0.4, 0.2} gives 0.
    gm.variables[var]->assign(static_cast<int>(std::ranges::max_element(prior[var]) - prior[var].begin()));
  }
}

/// Those of the unassigned variables.
Probabilities openPart(const GM& gm, Probabilities marginals) {
  // Runs from the back because erase shifts what follows: with 0 and 3 assigned, entry 3 goes
  // first and index 0 still fits its variable.
  for (int var = isize(marginals) - 1; var >= 0; --var) {
    if (gm.variables[var]->isAssigned()) marginals.erase(marginals.begin() + var);
  }
  return marginals;
}

TEST(JG, EveryFlavourIsExactWhenNoBucketIsSplit) {
  for (const JG_TYPE type : {JG_LSS, JG_LS, JG_SS}) {
    const std::vector<Shape> mild{kPositive, kWithZeros, kMixedDomains};
    for (const bool with_evidence : {false, true}) {
      SCOPED_TRACE(with_evidence ? "with evidence" : "without evidence");
      forEachModel(type == JG_LSS ? kAllShapes : mild, 4, [&](GM& gm) {
        // A constant over no variables must leave the marginals alone, and the variable added
        // next, which no function mentions, has to come out uniform unless it is evidence.
        addTable(gm, {}, {1});
        gm.addVariable(3);
        if (with_evidence) assignEvidence(gm);
        const Probabilities exact = openPart(gm, marginalsByEnumeration(gm));
        JG jg(gm, 10, 10, shuffledOrder(gm, 1), type);
        jg.propagate();
        expectNear(openPart(gm, beliefs(jg)), exact, 1e-9);
        // Reuses the graph already propagated, so a single sweep has to keep its answers exact.
        jg.num_iterations = 1;
        jg.propagateDFS();
        expectNear(openPart(gm, beliefs(jg)), exact, 1e-9);
      });
    }
  }
}

TEST(JG, OnALoopyGraphTheFlavoursAgreeAndZerosAreSound) {
  forEachModel({kWithZeros, kMixedDomains}, 6, [](GM& gm) {
    // Each call builds a new graph over the same seeded order, which leaves the flavour as the one
    // difference.
    const auto beliefsBy = [&](JG_TYPE type) {
      JG jg(gm, 3, 4, shuffledOrder(gm, 1), type);
      jg.propagate();
      return beliefs(jg);
    };
    const Probabilities approximate = beliefsBy(JG_LSS);
    expectNear(beliefsBy(JG_SS), approximate, 1e-9);
    expectNear(beliefsBy(JG_LS), approximate, 1e-9);
    const Probabilities exact = marginalsByEnumeration(gm);
    for (int var = 0; var < isize(exact); ++var) {
      for (int value = 0; value < isize(exact[var]); ++value) {
        // Soundness runs one way: 0 where the exact marginal is 0.2 fails, while 0.1 where the
        // exact one is 0 passes.
        EXPECT_TRUE(approximate[var][value] > 0 || exact[var][value] == 0);
      }
    }
  });
}

/// The products and sums worked out for one propagation must not outlive the scopes that they were worked out
/// for: a graph propagated again under new evidence gives the numbers of a graph made under it.
TEST(JG, PropagatesAgainAsAFreshGraphUnderNewEvidence) {
  forEachModel({kWithZeros, kMixedDomains}, 6, [](GM& gm) {
    const std::vector<int> order = shuffledOrder(gm, 1);
    JG again(gm, 3, 5, order, JG_LSS);
    again.propagate();
    // Evidence accumulates: the second round propagates with both 0 and 2 assigned.
    for (const int var : {0, 2}) {
      gm.variables[var]->assign(gm.variables[var]->domain_size() - 1);
      again.propagate();
      JG fresh(gm, 3, 5, order, JG_LSS);
      fresh.propagate();
      EXPECT_EQ(beliefs(again), beliefs(fresh));
    }
    unassignAll(gm.variables);
  });
}

TEST(JG, SweepsNoFewerThanAProposalNeedsAndRefusesToHaveFewer) {
  forEachModel({kWithZeros, kMixedDomains}, 6, [](GM& gm) {
    JG least(gm, 3, JG::kLeastSweeps, shuffledOrder(gm, 1), JG_LSS);
    ASSERT_TRUE(least.propagate());
    const Probabilities expected = beliefs(least);
    JG boxed(gm, 3, 10, shuffledOrder(gm, 1), JG_LSS);
    // The second deadline limits only the sweeps beyond the least. Already passed, it still leaves
    // a graph that was allowed 10 sweeps with the numbers of kLeastSweeps, and propagate reports
    // success.
    ASSERT_TRUE(boxed.propagate({}, Deadline::atProcessSeconds(0)));
    expectNear(beliefs(boxed), expected, 0);
    JG more(gm, 3, JG::kLeastSweeps + 1, shuffledOrder(gm, 1), JG_LSS);
    ASSERT_TRUE(more.propagate());
    // One more sweep has to change something, or the equality above would prove nothing.
    EXPECT_NE(beliefs(more), expected);
    EXPECT_FALSE(more.propagate(Deadline::atProcessSeconds(0)));
    // A box that no sweep comes near leaves every sweep to run.
    JG roomy(gm, 3, JG::kLeastSweeps + 1, shuffledOrder(gm, 1), JG_LSS);
    ASSERT_TRUE(roomy.propagate({}, Deadline::in(3600)));
    // Read after the refused call, so that call must also have left `more` with the numbers of its
    // completed propagation.
    EXPECT_EQ(beliefs(roomy), beliefs(more));
  });
}

/// A graph that copies the functions for each step, as one beyond its bound on held copies does, gives the
/// numbers of one that holds them, to the last bit: in its sweeps, in its convergence tests, and in the
/// conditional tables asked for once more variables have been assigned, which must still be of the model
/// as it was propagated.
TEST(JG, CopiesMadeForEachStepGiveTheNumbersOfHeldOnes) {
  forEachModel(kAllShapes, 4, [](GM& gm) {
    gm.variables[0]->assign(0);
    const std::vector<int> order = shuffledOrder(gm, 1);
    JG held(gm, 3, 12, order, JG_LSS);
    // The final 0 is the bound on held copies, which makes this graph copy for each step.
    JG copying(gm, 3, 12, order, JG_LSS, 0);
    const Output output = outputOf([&] {
      held.propagate();
      copying.propagate();
    });
    EXPECT_EQ(beliefs(copying), beliefs(held));

    // Assigned without propagating again, so the tables below mix old messages with new evidence.
    gm.variables[1]->assign(0);
    for (int i = 0; i < isize(held.nodes); ++i) {
      const Scope open = unassignedPart(held.nodes[i]->variables);
      if (open.empty()) continue;
      CPT expected;
      CPT actual;
      // Asks for the first open variable given the rest: with 2, 4 and 5 open, 2 given 4 and 5.
      held.nodes[i]->getCF(differenceOf(open, {open[0]}), open[0], expected);
      copying.nodes[i]->getCF(differenceOf(open, {open[0]}), open[0], actual);
      EXPECT_EQ(idsOf(actual.variables()), idsOf(expected.variables()));
      EXPECT_EQ(valuesOf(actual.table()), valuesOf(expected.table()));
    }
    unassignAll(gm.variables);
  });
}

TEST(JG, SplitsBucketsFirstFitAndChainsThePieces) {
  GM gm = modelOf({4, {{1, 2}, {1, 3}, {-1, 2}, {2, 3, 4}}});
  // With a bound of 2, {0, 2} cannot join {0, 1} in the bucket of 0, but the third clause can. The
  // last clause exceeds the bound and stands alone, so the message over 1 gets its own node, which
  // makes two pieces for 1 as well.
  JG jg(gm, 2, 30, {0, 1, 2, 3}, JG_LSS);
  std::ostringstream text;
  jg.printGraph(text);
  // The six edges appear twice, once under each end; 0 1 and 2 3 are the links that chain pieces
  // of one bucket.
  EXPECT_EQ(
      text.str(),
      "num nodes = 6\n0 1 \n0 2 \n1 2 3 \n1 \n2 3 \n3 \n"
      "0 1  vars = 0 \n3 0  vars = 1 \n0 1  vars = 0 \n4 1  vars = 2 \n2 3  vars = 1 \n4 2  vars = 2 3 \n"
      "3 0  vars = 1 \n2 3  vars = 1 \n4 1  vars = 2 \n4 2  vars = 2 3 \n5 4  vars = 3 \n5 4  vars = 3 \n");
  Graph graph;
  jg.getGraph(gm, graph);
  EXPECT_EQ(graph.getEdgeList(), (Graph::Lists{{1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2}}));

  const Output output = outputOf([&] { jg.propagate(); });
  // Thirty sweeps are allowed, yet the log has to end at the tenth.
  EXPECT_THAT(output.err, testing::EndsWith("Iteration 9 Done\nIteration 10 Done\n"));
  EXPECT_THAT(output.out, testing::StartsWith("Error = "));
  // Appends to the same stream, hence the search for a substring. The clause over 0 and 2 is zero
  // only where both are 0.
  JG(gm, 2, 0, {0, 1, 2, 3}, JG_SS).printGraph(text);
  EXPECT_THAT(text.str(), testing::HasSubstr("0 2 \n\tVariables: 0 2 \n0.0 1.000000 1.000000 1.000000 \n"));
  jg.clear();
  jg.print(text);
  EXPECT_THAT(text.str(), testing::EndsWith("num nodes = 0\n"));
}

TEST(JG, GivesConditionalTablesUnderTheCurrentAssignment) {
  for (const JG_TYPE type : {JG_LSS, JG_LS}) {
    GM gm = modelOf({4, {}});
    addTable(gm, {0, 1, 2}, {9, 9, 9, 9, 1, 3, 0, 4});
    JG jg(gm, 3, 2, {0, 1, 2, 3}, type);
    gm.variables[2]->assign(1);
    jg.propagate();
    CPT table;
    // Variable 2 at 1 selects the entries 1, 3, 0, 4. Normalised for each value of variable 1 they
    // give 1/4, 3/4 and 0, 1. Variable 3 is outside the node's scope and drops out of the
    // condition.
    jg.nodes[0]->getCF(variablesAt(gm.variables, {1, 3}), gm.variables[0], table);
    EXPECT_EQ(idsOf(table.cond_variables()), std::vector{1});
    expectNear({valuesOf(table.table())}, {{0.25, 0.75, 0, 1}}, 1e-12);
    EXPECT_CHECK_FAILS(jg.nodes[0]->getCF({}, gm.variables[2], table),
                       type == JG_LS ? "do_set_inclusion(" : "!marg_vars.empty()");
  }
}

TEST(JG, BeliefUpdateStopsOnAnInconsistentModel) {
  // The first clause forces variable 0 to 1, the second then forces variable 1 to 1, and the third
  // forbids that.
  GM gm = modelOf({2, {{1}, {-1, 2}, {-2}}});
  JG jg(gm, 2, 2, {0, 1}, JG_LS);
  EXPECT_REFUSED(jg.propagate(), "the model has no consistent assignment");
}

TEST(DRC, RefusesOnlyDeadEndsAndWithALargeBoundAllOfThem) {
  forEachModel({kWithZeros, kMixedDomains}, 6, [](GM& gm) {
    addTable(gm, {}, {1});
    const std::vector<int> order = shuffledOrder(gm, 1);
    const DRC weak(gm, 2, order);
    const DRC complete(gm, 10, order);
    // Assigns against the elimination order, so each question is asked with the later variables of
    // the order already fixed.
    for (const int var : reversed(order)) {
      const std::vector<double> sums = logSumsByEnumeration(gm, {gm.variables[var]});
      int possible = -1;
      for (int value = 0; value < isize(sums); ++value) {
        EXPECT_EQ(complete.isConsistent(var, value), std::isfinite(sums[value]));
        // The small bound may let a dead end through but may not refuse a value that still has
        // weight.
        EXPECT_TRUE(weak.isConsistent(var, value) || std::isinf(sums[value]));
        if (std::isfinite(sums[value])) possible = value;
      }
      // Choosing a value with a finite sum keeps the partial assignment extendable, so the next
      // variable has a possible value too.
      gm.variables[var]->assign(possible);
    }
  });
}

TEST(DRC, ReportsReducedDomainsAndContradictions) {
  // The first two clauses together leave variable 1 only the value 1; adding its negation, as the
  // last check does, leaves nothing.
  const GM gm = modelOf({3, {{1, 2}, {-1, 2}, {1, 3}}});
  std::vector<bool> domain;
  EXPECT_EQ(outputOf([&] {
              DRC(gm, 2, {0, 1, 2}).domainConsistency(1, domain);
            }).out,
            "Domain of variable 1Reduced\n");
  EXPECT_THAT(domain, testing::ElementsAre(false, true));
  EXPECT_REFUSED(DRC(modelOf({2, {{1, 2}, {-1, 2}, {-2}}}), 2, {0, 1}), "All zeros \n");
}

TEST(DRC, FilesOnlyFunctionsOverVariablesOfTheOrder) {
  GM gm = modelOf({2, {{1, 2}}});
  // Its id of 2 is not below the order's size of 2, which trips the check and aborts the process,
  // hence the death test.
  Variable stranger(2, {0, 1});
  gm.functions.push_back(gm.own(Function({gm.variables[0], &stranger}, Double(1))));
  EXPECT_EXIT(DRC(gm, 2, {1, 0}), testing::KilledBySignal(SIGABRT),
              testing::ContainsRegex(R"(DRC\.cpp:[0-9]+: check failed: )"
                                     R"(gm\.functions\[i\]->variables\(\)\[j\]->id\(\) < order\.size\(\))"));
}

}  // namespace
}  // namespace skeinwalk
