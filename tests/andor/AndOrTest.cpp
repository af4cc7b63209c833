/*
 * Checks a pseudo tree, and the AND/OR sample tree built on it, against results obtained
 * independently: a recursive restatement of the definition, values worked out by hand, and
 * enumeration. Helpers turn a model into its graph and walk the tree from the root down. In the
 * last test a sampler draws the variables top down, the tree takes in each sample, and
 * computeWeight turns the stored samples into an estimate of the sum.
 */
#include <sstream>

#include "andor/AOProposals.h"
#include "andor/AOTree.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

Graph graphOf(const GM& gm) {
  Graph graph;
  graph.makeGraph(&gm);
  return graph;
}

/// Checks a subtree against the definition: remove its root, and each component that is left hangs below it
/// by its earliest variable.
void expectSubtree(const PseudoTreeNode& node, std::vector<int> members, const Graph& graph) {
  // The members stand in the order given to the tree, so the front must be the root here. The
  // recursive calls rely on the same rule, which holds because std::erase_if keeps the order of
  // what it leaves.
  ASSERT_EQ(node.variable->id(), members.front());
  members.erase(members.begin());
  for (const PseudoTreeNode* child : node.children) {
    ASSERT_FALSE(members.empty());
    // The list grows while the loop runs over it, so the loop goes by index; push_back could
    // invalidate iterators. Neighbours outside the members, such as ancestors, are not followed.
    std::vector<int> reached{members.front()};
    for (int i = 0; i < isize(reached); ++i) {
      for (const int next : graph.getEdgeList(reached[i])) {
        if (contains(members, next) && !contains(reached, next)) reached.push_back(next);
      }
    }
    std::vector<int> component = members;
    std::erase_if(component, [&](int var) { return !contains(reached, var); });
    std::erase_if(members, [&](int var) { return contains(reached, var); });
    expectSubtree(*child, component, graph);
  }
  // Variables left over would mean a component without a child node.
  EXPECT_TRUE(members.empty());
}

TEST(PseudoTree, FollowsItsDefinitionAndJoinsEveryEdgeToAnAncestor) {
  const Shape scattered{.name = "scattered", .variables = 30, .functions = 18, .arity = 2};
  const Shape connected{.name = "connected", .variables = 30, .functions = 35};
  forEachModel({scattered, connected}, 10, [](GM& gm) {
    const Graph graph = graphOf(gm);
    const std::vector<int> order = shuffledOrder(gm, 1);
    const PseudoTree tree(gm, graph, order);
    expectSubtree(*tree.root, order, graph);
    std::vector<Scope> ancestors;
    tree.generateAncestors(gm, ancestors);
    for (Variable* a : gm.variables) {
      for (Variable* b : variablesAt(gm.variables, graph.getEdgeList(a->id()))) {
        // Exactly one end of an edge must be an ancestor of the other. Ends in two different
        // branches would give false twice and fail.
        EXPECT_NE(contains(ancestors[a->id()], b), contains(ancestors[b->id()], a));
      }
    }
  });
}

TEST(PseudoTree, PrintsItselfAndRefusesABadOrder) {
  const GM gm = modelOf({5, {{1, 3}, {2, 3}, {2, 4}}});
  // The clauses give the edges 0-2, 1-2 and 1-3. Below the root 2 hang 0, then 1 with its child 3,
  // then the isolated 4; the longest path 2-1-3 gives height 2. Each printed line has a variable
  // and its number of children, the last child first.
  const PseudoTree tree(gm, graphOf(gm), {2, 0, 1, 3, 4});
  std::ostringstream text;
  EXPECT_EQ(outputOf([&] { tree.print(text); }).err, "Height of Tree = 2\n");
  EXPECT_EQ(text.str(), "2 3\n4 0\n1 1\n3 0\n0 0\n");
  EXPECT_CHECK_FAILS(PseudoTree(gm, graphOf(gm), {2, 0, 1, 3, 3}), "order lists every variable once");
}

TEST(AOTree, GivesTheHandWorkedValues) {
  GM gm = modelOf({3, {}});
  addTable(gm, {0}, {0.2, 0.8});
  addTable(gm, {0, 1}, {1, 2, 3, 4});
  addTable(gm, {0, 2}, {5, 0, 7, 8});
  const PseudoTree tree(gm, graphOf(gm), {0, 1, 2});
  AOTree samples(tree, gm, {0, 1, 2});
  EXPECT_EQ(outputOf([&] { EXPECT_TRUE(samples.computeWeight().isZero()); }).out, "Size of root = 4\n");
  const auto add = [&](const std::vector<int>& values, long double q) {
    for (Variable* variable : gm.variables) variable->assign(values[variable->id()]);
    samples.addAssignment(std::vector(3, Double(q)));
    return static_cast<double>(samples.computeWeight().value);
  };
  // A table runs through its first variable fastest, so (0, 0, 1) picks the entries 0.2, 1 and 7.
  // Divided by the probability 0.5 they give 0.4, 2 and 14.
  EXPECT_NEAR(add({0, 0, 1}, 0.5), 0.4 * 2 * 14, 1e-12);
  // Both samples share the node of variable 0. Below it each child averages on its own: (2 + 6) /
  // 2 = 4 and (14 + 10) / 2 = 12, so the weight is 0.4 * 4 * 12 = 19.2.
  EXPECT_NEAR(add({0, 1, 0}, 0.5), 0.4 * (2 + 6) / 2 * (14 + 10) / 2, 1e-12);
  // With variable 0 at 1 and variable 2 at 0 the entry is 0. The sample adds nothing but still
  // counts, so the 19.2 is weighted by two samples out of three.
  EXPECT_NEAR(add({1, 1, 0}, 0.5), 2 * 19.2 / 3, 1e-12);
  // Only the new branch takes the new probability.
  EXPECT_NEAR(add({1, 1, 1}, 0.25), (2 * 19.2 + 2 * 1.6 * 8 * (0 + 32) / 2) / 4, 1e-12);
  // The value is the plain table entry for (1, 1), not the 32 that comes from dividing it by 0.25.
  EXPECT_EQ(samples.getP(2).value, 8);
}

/// Three loops that share the variable 0, so that the pseudo tree branches and small clusters are not exact.
GM threeLoops() {
  GM gm = modelOf({10, {}});
  for (const int first : {1, 4, 7}) {
    addTable(gm, {0, first}, {1, 2, 3, 0});
    addTable(gm, {first, first + 1}, {0, 2, 1, 0.5L * first});
    addTable(gm, {first + 1, first + 2}, {4, 1, 1, 0});
    addTable(gm, {0, first + 2}, {1, 0, 2, 1});
    addTable(gm, {first, first + 2}, {1, 3, 2, 1});
  }
  return gm;
}

TEST(AOProposals, EachConvergesThroughTheSampleTree) {
  for (const auto& [p, type] :
       {std::pair{0, POS_SAMPLER}, std::pair{0, COS_SAMPLER}, std::pair{150, POS_SAMPLER}}) {
    GM gm = threeLoops();
    const double truth = logSumByEnumeration(gm);
    const std::vector<int> top_down = idsOf(gm.variables);
    const PseudoTree tree(gm, graphOf(gm), top_down);
    // Removing variable 0 cuts the loops apart, so each of them hangs below the root as one child.
    ASSERT_EQ(tree.root->children.size(), 3);
    JG jg(gm, 1, 0, reversed(top_down), JG_LSS);
    jg.propagate();
    AOTree samples(tree, gm, top_down);
    const Output output = outputOf([&, p = p, type = type] {
      const AO_IJGPSamplingHelper helper(&gm, &jg, p, reversed(top_down), tree, type);
      myRandom random;
      std::vector<Double> Q(top_down.size());
      for (int i = 0; i < (p == 0 ? 20000 : 2000); ++i) {
        unassignAll(gm.variables);
        // The variables are drawn and assigned from the root down, so each draw can depend on the
        // values already set. The join graph and the helper get the reverse of this order.
        for (const int var : top_down) {
          int value = 0;
          helper.sampler->getSample(var, value, Q[var], random);
          gm.variables[var]->assign(value);
        }
        samples.addAssignment(Q);
      }
    });
    EXPECT_THAT(output.out,
                testing::StartsWith(p == 0 ? "p is 0\n" : "p is 100\n p is --- 100\nBuildSF....0 Var = 0\n"));
    EXPECT_NEAR(std::log(samples.computeWeight().value), truth, p == 0 ? 0.04 : 0.12) << p << ' ' << type;
  }
}

}  // namespace
}  // namespace skeinwalk
