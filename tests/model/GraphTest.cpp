#include "model/CPT.h"
#include "model/Graph.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

Graph graphOf(int n, const std::vector<std::pair<int, int>>& edges, bool directed) {
  Graph graph(n, Graph::Matrix(n, std::vector<bool>(n)), directed);
  for (const auto& [from, to] : edges) graph.addEdge(from, to);
  return graph;
}

/// 3 -> 0 <- 2 and 0 -> 1, beside the lone vertex 4.
Graph networkGraph() {
  GM gm;
  for (int i = 0; i < 5; ++i) gm.addVariable(2);
  const std::vector<std::vector<int>> families{{0, 2, 3}, {0, 1}, {2}, {3}, {4}};
  for (int i = 0; i < 5; ++i) {
    gm.addFunction(CPT(Function(variablesAt(gm.variables, families[i]), Double(0.5)), gm.variables[i]));
  }
  Graph graph;
  graph.makeDirectedGraph(&gm);
  return graph;
}

TEST(Graph, KeepsMatrixAndListsInStep) {
  Graph graph = graphOf(3, {{0, 1}}, false);
  EXPECT_EQ(graph.addEdge(1, 0), -1);
  graph.formClique({2, 1, 0});
  EXPECT_EQ(graph.removeEdge(0, 1), 1);
  EXPECT_EQ(graph.removeEdge(0, 1), -1);
  EXPECT_THAT(graph.getEdgeList(2), ElementsAre(1, 0));
  EXPECT_EQ(graph.getNumberOfEdges(), 2);
  EXPECT_EQ(outputOf([&] { graph.print(); }).out, "printing graph\n0 0 1 \n0 0 1 \n1 1 0 \n");
  graph.removeVertices({});
  EXPECT_EQ(graph.getNumberOfEdges(), 4);
  graph.clearGraph();
  EXPECT_EQ(graph, graphOf(3, {}, false));
}

TEST(Graph, AnswersQuestionsAboutANetwork) {
  const Graph graph = networkGraph();
  std::vector<int> found;
  graph.getTopologicalOrdering(found);
  EXPECT_THAT(found, ElementsAre(2, 3, 4, 0, 1));
  graph.getTopologicalOrdering_OLD(found);
  EXPECT_THAT(found, ElementsAre(4, 3, 2, 0, 1));
  graph.getLeaves(found);
  EXPECT_THAT(found, ElementsAre(1, 4));
  std::vector<bool> relevant;
  graph.findRelevantNodes(relevant, {0});
  EXPECT_THAT(relevant, ElementsAre(true, false, true, true, false));
  EXPECT_EQ(graph.getNumberOfNeighbors(0), 3);

  EXPECT_REFUSED(graphOf(2, {{0, 1}, {1, 0}}, true).getTopologicalOrdering(found), "directed cycle");
  EXPECT_REFUSED((mergeOutputIntoErrors(), Graph().getTopologicalOrdering(found)), "Error while Computing");
}

TEST(Graph, MoralizesAndShrinksANetwork) {
  Graph moral = networkGraph();
  moral.moralize();
  EXPECT_EQ(moral.getAdjMatrix(), graphOf(5, {{0, 1}, {0, 2}, {0, 3}, {2, 3}}, false).getAdjMatrix());
  EXPECT_EQ(Graph::moralizeGraph(networkGraph()), moral);

  Graph smaller = networkGraph();
  smaller.removeVertices({1, 2});
  EXPECT_THAT(smaller.getIds(), ElementsAre(0, 3, 4));
  EXPECT_THAT(smaller.getChildList(3), ElementsAre(0));
  EXPECT_REFUSED((mergeOutputIntoErrors(), smaller.getParentList(1)), "something wrong");
}

TEST(Graph, MinFillTriangulatesACycleWithAHandle) {
  const Graph graph = graphOf(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}}, false);
  std::vector<int> order;
  EXPECT_EQ(outputOf([&] { EXPECT_EQ(graph.getMinFillOrdering(order), 2); }).err, "Treewidth = 2\n");
  EXPECT_EQ(order[0], 5);
  Graph chordal;
  graph.getTriangulatedGraph(chordal, {0, 1, 2, 3, 4, 5});
  Graph::Lists cliques;
  chordal.getCliques({0, 1, 2, 3, 4, 5}, cliques);
  EXPECT_EQ(cliques, (Graph::Lists{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4}, {4, 5}, {5}}));

  graph.getConstrainedMinFillOrdering(order, {false, false, true, false, true, false});
  EXPECT_TRUE(isPermutation(order, 6));
  EXPECT_THAT(std::vector(order.begin(), order.begin() + 2), ElementsAre(2, 4));
}

}  // namespace
}  // namespace skeinwalk
