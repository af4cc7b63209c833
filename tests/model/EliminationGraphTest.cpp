/*
 * Checks an elimination graph that keeps weighted fills and degrees up to date against a plain
 * matrix that counts them afresh. Both are fed the same random cliques and then lose the same
 * vertices in random order, with the remaining vertices compared before each elimination. Further
 * cases give the graph a deadline and look at what a join leaves behind once time has run out.
 */
#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "model/EliminationGraph.h"
#include "support/Containers.h"
#include "testing/Fixtures.h"

namespace skeinwalk {
namespace {

/// The same graph as a plain matrix, whose fills and degrees are counted afresh when asked.
struct PlainGraph {
  explicit PlainGraph(const std::vector<int>& vertex_weights)
      : weights(vertex_weights),
        matrix(weights.size(), std::vector<char>(weights.size())),
        eliminated(weights.size()) {}

  // The diagonal keeps its 0, so a vertex is not its own neighbour.
  void connect(const std::vector<int>& clique) {
    for (const int a : clique) {
      for (const int b : clique) matrix[a][b] = a != b ? 1 : matrix[a][b];
    }
  }

  // Ascending, because the scan is; the lists returned by the two eliminate() methods are compared
  // element by element, so the order counts.
  std::vector<int> neighbours(int v) const {
    std::vector<int> found;
    for (int u = 0; u < static_cast<int>(weights.size()); ++u) {
      if (matrix[v][u] != 0 && eliminated[u] == 0) found.push_back(u);
    }
    return found;
  }

  // The neighbours are read before `v` is marked. Its edges stay in the matrix and are hidden from
  // then on by the mark alone.
  std::vector<int> eliminate(int v) {
    std::vector<int> around = neighbours(v);
    connect(around);
    eliminated[v] = 1;
    return around;
  }

  // Each unjoined pair of neighbours adds the product of its weights. Neighbours weighing 2, 3 and
  // 4, with only the first two joined, give 2 * 4 + 3 * 4 = 20.
  std::int64_t fill(int v) const {
    const std::vector<int> around = neighbours(v);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < around.size(); ++i) {
      for (std::size_t j = i + 1; j < around.size(); ++j) {
        if (matrix[around[i]][around[j]] == 0) sum += std::int64_t{weights[around[i]]} * weights[around[j]];
      }
    }
    return sum;
  }

  // Must stay the first member: the constructor sizes the other two from it, and members are
  // initialized in the order of their declaration.
  std::vector<int> weights;
  std::vector<std::vector<char>> matrix;
  std::vector<char> eliminated;
};

TEST(EliminationGraph, KeepsFillsAndDegreesAsARecountFindsThem) {
  struct Case {
    int vertices;
    int largest_weight;
    int cliques;
    int largest_clique;
  };
  // Small cliques that the eliminations make large, and cliques as large as the graph from the start.
  for (const Case& c :
       {Case{60, 1, 70, 3}, Case{150, 3, 200, 3}, Case{150, 4, 12, 60}, Case{120, 2, 300, 2}}) {
    for (const unsigned seed : {1U, 2U}) {
      SCOPED_TRACE(testing::Message()
                   << c.vertices << " vertices, " << c.cliques << " cliques, seed " << seed);
      std::mt19937 random(seed);
      const auto below = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
      std::vector<int> weights;
      for (int v = 0; v < c.vertices; ++v) weights.push_back(1 + below(c.largest_weight));
      EliminationGraph graph(weights);
      PlainGraph plain(weights);
      for (int k = 0; k < c.cliques; ++k) {
        std::set<int> clique;
        // Draws until there are `size` distinct vertices, so a case's largest clique must not
        // exceed its vertex count, or this would not end.
        for (int size = 1 + below(c.largest_clique); isize(clique) < size;) clique.insert(below(c.vertices));
        std::vector<int> members(clique.begin(), clique.end());
        // The set hands the members over sorted; shuffling shows that connect() does not depend on
        // that.
        std::shuffle(members.begin(), members.end(), random);
        graph.connect(members);
        plain.connect(members);
      }
      std::vector<int> remaining(c.vertices);
      std::iota(remaining.begin(), remaining.end(), 0);
      // No real fill or degree is -1, so the first round expects every vertex among the changed
      // ones.
      std::vector<std::int64_t> fills(c.vertices, -1);
      std::vector<int> degrees(c.vertices, -1);
      while (!remaining.empty()) {
        const std::vector<int> changed = graph.takeChanged();
        for (const int v : remaining) {
          const std::int64_t fill = plain.fill(v);
          const int degree = isize(plain.neighbours(v));
          // The check runs one way: a vertex whose numbers moved must be reported, but one
          // reported without a change is no failure.
          if (fill != fills[v] || degree != degrees[v]) {
            EXPECT_TRUE(contains(changed, v)) << "vertex " << v;
          }
          ASSERT_EQ(graph.fill(v), fill) << "vertex " << v;
          ASSERT_EQ(graph.degree(v), degree) << "vertex " << v;
          fills[v] = fill;
          degrees[v] = degree;
        }
        const int index = below(isize(remaining));
        const int v = remaining[index];
        remaining.erase(remaining.begin() + index);
        ASSERT_EQ(graph.eliminate(v), plain.eliminate(v));
        EXPECT_FALSE(graph.interrupted());
      }
    }
  }
}

TEST(EliminationGraph, ADeadlineStopsTheJoinOfAClique) {
  // A star whose leaves take far longer to join than the deadline leaves: the join stops half-way.
  constexpr int kLeaves = 5000;
  EliminationGraph star(std::vector<int>(kLeaves + 1, 2), Deadline::in(0.05));
  for (int leaf = 1; leaf <= kLeaves; ++leaf) star.connect({0, leaf});
  EXPECT_FALSE(star.interrupted());
  star.eliminate(0);
  EXPECT_TRUE(star.interrupted());
  int joined = 0;
  // With the centre gone, a fully joined leaf has the 4999 other leaves as neighbours. Fewer than
  // 5000 such leaves means that the join was cut short.
  for (int leaf = 1; leaf <= kLeaves; ++leaf) joined += star.degree(leaf) == kLeaves - 1 ? 1 : 0;
  EXPECT_LT(joined, kLeaves);

  // A centre whose 60 neighbours share 40 others, dense enough to join in bulk, after the deadline: nothing
  // joins.
  constexpr int kMembers = 60;
  constexpr int kShared = 40;
  const Deadline soon = Deadline::in(0.05);
  EliminationGraph dense(std::vector<int>(1 + kMembers + kShared, 2), soon);
  for (int member = 1; member <= kMembers; ++member) {
    dense.connect({0, member});
    for (int shared = kMembers + 1; shared <= kMembers + kShared; ++shared) dense.connect({member, shared});
  }
  ASSERT_FALSE(dense.interrupted());
  // Waits the deadline out, so that the elimination starts when no time is left.
  while (!soon.passed()) {
  }
  dense.eliminate(0);
  EXPECT_TRUE(dense.interrupted());
  // Without the centre a member keeps its 40 shared neighbours; a finished join would have given
  // it 59 more.
  for (int member = 1; member <= kMembers; ++member) EXPECT_EQ(dense.degree(member), kShared);
}

}  // namespace
}  // namespace skeinwalk
