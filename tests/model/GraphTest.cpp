/*
 * Checks graph editing, questions about directed networks, moralization and triangulation on small
 * graphs with known answers, and min-fill orderings on random graphs against a plain scan. The
 * scan and the graph both break ties between equal fills with std::rand(). The tests therefore
 * seed it alike before each run, and compare the next draw afterwards to show that both runs took
 * equally many.
 */
#include <cstdlib>
#include <random>
#include <sstream>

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
  // Each row is the scope of one variable's table: the variable and its parents, so 0 has the
  // parents 2 and 3.
  const std::vector<std::vector<int>> families{{0, 2, 3}, {0, 1}, {2}, {3}, {4}};
  for (int i = 0; i < 5; ++i) {
    gm.addFunction(CPT(Function(variablesAt(gm.variables, families[i]), Double(0.5)), gm.variables[i]));
  }
  Graph graph;
  graph.makeDirectedGraph(&gm);
  return graph;
}

/// Each pair of distinct vertices is an edge with the given probability.
Graph::Matrix randomMatrix(int n, double density, unsigned seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution edge(density);
  Graph::Matrix matrix(n, std::vector<bool>(n));
  for (int a = 0; a < n; ++a) {
    // Draws once for each pair and mirrors the result, so the matrix is symmetric with an empty
    // diagonal.
    for (int b = 0; b < a; ++b) matrix[a][b] = matrix[b][a] = edge(random);
  }
  return matrix;
}

/// Greedy min-fill as its rule reads: a fresh count of every fill in every step, on a copy of the matrix.
/// The flagged vertices go first when there are flags. Gives the width.
int minFillByScan(const Graph::Matrix& adj, const std::vector<bool>& flags, std::vector<int>& order) {
  const int n = static_cast<int>(adj.size());
  std::vector<std::vector<char>> matrix(n, std::vector<char>(n));
  std::vector<std::vector<int>> lists(n);
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      matrix[a][b] = adj[a][b] ? 1 : 0;
      if (adj[a][b]) lists[a].push_back(b);
    }
  }
  // Without flags there is one group of all the vertices. With flags the first group holds the
  // flagged ones and is used up before the second begins.
  std::vector<std::vector<int>> groups(flags.empty() ? 1 : 2);
  for (int v = 0; v < n; ++v) groups[!flags.empty() && !flags[v] ? 1 : 0].push_back(v);
  std::vector<char> eliminated(n);
  // The pairs of uneliminated vertices, a before b in the list of v, that `visit` is shown.
  const auto forEachPair = [&](int v, const auto& visit) {
    for (std::size_t i = 0; i < lists[v].size(); ++i) {
      for (std::size_t j = i + 1; j < lists[v].size(); ++j) {
        const int a = lists[v][i];
        const int b = lists[v][j];
        if (eliminated[a] == 0 && eliminated[b] == 0) visit(a, b);
      }
    }
  };
  order.assign(n, 0);
  int width = 0;
  int step = 0;
  for (const std::vector<int>& group : groups) {
    for (std::size_t round = 0; round < group.size(); ++round) {
      // Above any possible fill, so the first vertex looked at always becomes a candidate.
      int least = n * n;
      std::vector<int> candidates;
      for (const int v : group) {
        if (eliminated[v] != 0) continue;
        int fill = 0;
        forEachPair(v, [&](int a, int b) { fill += matrix[a][b] == 0 ? 1 : 0; });
        // A smaller fill discards the candidates so far and an equal one joins them. They stay in
        // ascending order, which decides what the draw below picks.
        if (fill < least) candidates.clear();
        if (fill <= least) candidates.push_back(v);
        least = std::min(least, fill);
      }
      // Draws even when there is a single candidate. Leaving that draw out would shift every later
      // tie-break against the graph's own run.
      const int chosen = candidates[std::rand() % candidates.size()];
      // Joining adds to the lists of `a` and `b`, not to that of `chosen`, so the list being
      // walked does not grow.
      forEachPair(chosen, [&](int a, int b) {
        if (matrix[a][b] != 0) return;
        matrix[a][b] = matrix[b][a] = 1;
        lists[a].push_back(b);
        lists[b].push_back(a);
      });
      int degree = 0;
      // The neighbours still present when a vertex goes; the width is the largest such count.
      for (int j = 0; j < n; ++j) degree += matrix[chosen][j] != 0 && eliminated[j] == 0 ? 1 : 0;
      width = std::max(width, degree);
      eliminated[chosen] = 1;
      order[step++] = chosen;
    }
  }
  return width;
}

TEST(Graph, KeepsMatrixAndListsInStep) {
  Graph graph = graphOf(3, {{0, 1}}, false);
  // The edge is there already, since an undirected one counts from both ends, and adding it again
  // gives -1.
  EXPECT_EQ(graph.addEdge(1, 0), -1);
  graph.formClique({2, 1, 0});
  EXPECT_EQ(graph.removeEdge(0, 1), 1);
  EXPECT_EQ(graph.removeEdge(0, 1), -1);
  // In the order in which the clique added them, not sorted.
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
  // Parents come before their children in both orderings: 2 and 3 before 0, and 0 before 1. The
  // two differ in how they arrange the vertices without parents, 2, 3 and 4.
  EXPECT_THAT(found, ElementsAre(2, 3, 4, 0, 1));
  graph.getTopologicalOrdering_OLD(found);
  EXPECT_THAT(found, ElementsAre(4, 3, 2, 0, 1));
  graph.getLeaves(found);
  EXPECT_THAT(found, ElementsAre(1, 4));
  std::vector<bool> relevant;
  graph.findRelevantNodes(relevant, {0});
  // Vertex 0 and its ancestors 2 and 3; its child 1 does not count.
  EXPECT_THAT(relevant, ElementsAre(true, false, true, true, false));
  EXPECT_EQ(graph.getNumberOfNeighbors(0), 3);

  EXPECT_REFUSED(graphOf(2, {{0, 1}, {1, 0}}, true).getTopologicalOrdering(found), "directed cycle");
  EXPECT_REFUSED((mergeOutputIntoErrors(), Graph().getTopologicalOrdering(found)), "Error while Computing");
}

TEST(Graph, MoralizesAndShrinksANetwork) {
  Graph moral = networkGraph();
  moral.moralize();
  // 2 and 3 have the child 0 in common, so they are joined, and the directions are dropped.
  EXPECT_EQ(moral.getAdjMatrix(), graphOf(5, {{0, 1}, {0, 2}, {0, 3}, {2, 3}}, false).getAdjMatrix());
  EXPECT_EQ(Graph::moralizeGraph(networkGraph()), moral);

  Graph smaller = networkGraph();
  smaller.removeVertices({1, 2});
  // Vertices keep their first numbers after a removal, and the lists are asked for by these: 3
  // still names the parent of 0, while 1 is refused.
  EXPECT_THAT(smaller.getIds(), ElementsAre(0, 3, 4));
  EXPECT_THAT(smaller.getChildList(3), ElementsAre(0));
  EXPECT_REFUSED((mergeOutputIntoErrors(), smaller.getParentList(1)), "something wrong");
}

TEST(Graph, MinFillTriangulatesACycleWithAHandle) {
  const Graph graph = graphOf(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}}, false);
  std::vector<int> order;
  EXPECT_EQ(outputOf([&] { EXPECT_EQ(graph.getMinFillOrdering(order), 2); }).err, "Treewidth = 2\n");
  // Vertex 5 has a single neighbour and so fill 0, while each vertex on the cycle has at least 1.
  // No tie-break can change the first choice.
  EXPECT_EQ(order[0], 5);
  Graph chordal;
  graph.getTriangulatedGraph(chordal, {0, 1, 2, 3, 4, 5});
  Graph::Lists cliques;
  chordal.getCliques({0, 1, 2, 3, 4, 5}, cliques);
  // Each clique is a vertex with its later neighbours. Eliminating 0 joins 1 and 4, then
  // eliminating 1 joins 2 and 4. Cliques inside larger ones, such as {3, 4}, are listed too.
  EXPECT_EQ(cliques, (Graph::Lists{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 4}, {4, 5}, {5}}));

  graph.getConstrainedMinFillOrdering(order, {false, false, true, false, true, false});
  EXPECT_TRUE(isPermutation(order, 6));
  // Of the flagged vertices, 2 has fill 1 and 4 has fill 3, so 2 goes first.
  EXPECT_THAT(std::vector(order.begin(), order.begin() + 2), ElementsAre(2, 4));
}

TEST(Graph, MinFillOrdersEqualThoseOfAPlainScan) {
  struct Case {
    int vertices;
    double density;
  };
  // From trees and scattered pieces to graphs whose eliminations join cliques of a hundred vertices.
  for (const Case& c :
       {Case{1, 0}, Case{40, 0.04}, Case{60, 0.3}, Case{150, 0.02}, Case{300, 0.012}, Case{300, 0.03}}) {
    for (const unsigned seed : {1U, 2U}) {
      SCOPED_TRACE(testing::Message()
                   << c.vertices << " vertices, density " << c.density << ", seed " << seed);
      const Graph::Matrix matrix = randomMatrix(c.vertices, c.density, seed);
      const Graph graph(c.vertices, matrix, false);
      std::vector<int> order;
      std::vector<int> expected;
      std::srand(seed);
      const int width = minFillByScan(matrix, {}, expected);
      // Taken where the scan stopped drawing; the graph's run has to leave the generator at the
      // same place.
      const int next_draw = std::rand();
      std::srand(seed);
      const Output output = outputOf([&] { EXPECT_EQ(graph.getMinFillOrdering(order), width); });
      EXPECT_EQ(order, expected);
      EXPECT_EQ(output.err, "Treewidth = " + std::to_string(width) + "\n");
      EXPECT_EQ(std::rand(), next_draw);

      std::vector<bool> flags(c.vertices);
      std::mt19937 random(seed);
      for (int v = 0; v < c.vertices; ++v) flags[v] = random() % 3 == 0;
      std::srand(seed);
      minFillByScan(matrix, flags, expected);
      std::srand(seed);
      const Output constrained = outputOf([&] { graph.getConstrainedMinFillOrdering(order, flags); });
      EXPECT_EQ(order, expected);
      std::ostringstream printed;
      for (const int v : expected) printed << v << ' ';
      EXPECT_EQ(constrained.out, "printing ordering\n" + printed.str() + "\n");
      // With flags there is still one draw for each vertex, so the generator ends where it did
      // without them.
      EXPECT_EQ(std::rand(), next_draw);
    }
  }
}

}  // namespace
}  // namespace skeinwalk
