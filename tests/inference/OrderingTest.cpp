/*
 * Compares the greedy elimination orderings and the cutset selection with slow references that
 * recount everything at each step. PlainOrdering keeps neighbour sets and covers min-fill and
 * min-degree, MinFillScan applies the min-fill rule to a matrix, and plainCutset picks cutset
 * variables from finished clusters. Agreement is exact, ties included, so references and tested
 * code must meet variables in the same sequence and draw equally often from equally seeded
 * generators. The remaining tests cover passed deadlines and orders given by the caller.
 */
#include <cfloat>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "inference/Ordering.h"
#include "model/MyRandom.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

/// The orderings as plain scans over all variables, with nothing kept up to date.
struct PlainOrdering {
  explicit PlainOrdering(const GM& gm) : sizes(domainSizes(gm.variables)), neighbours(sizes.size()) {
    for (const Function* function : gm.functions) connect(idsOf(function->variables()));
    for (int var = 0; var < isize(sizes); ++var) remaining.insert(var);
  }

  // Joins each pair of distinct variables in both directions; the sets absorb edges that exist
  // already.
  void connect(const std::vector<int>& clique) {
    for (const int a : clique) {
      for (const int b : clique) {
        if (a != b) neighbours[a].insert(b);
      }
    }
  }

  void eliminate(int var) {
    // Neighbours are joined before the variable leaves the graph. Eliminating 1 with neighbours 0
    // and 3 adds the edge 0-3 and yields the cluster {0, 1, 3}.
    connect({neighbours[var].begin(), neighbours[var].end()});
    for (const int other : neighbours[var]) neighbours[other].erase(var);
    // Has to follow the loop above: were var in its own set, the loop would erase from the set it
    // is iterating over. The set then serves as the sorted cluster.
    neighbours[var].insert(var);
    clusters.emplace_back(neighbours[var].begin(), neighbours[var].end());
    order.push_back(var);
    remaining.erase(var);
  }

  // Sums the product of the domain sizes over the pairs of neighbours not yet joined, with a < b
  // counting each pair once. Neighbours of sizes 2, 3 and 4, of which only the first two are
  // joined, cost 2*4 + 3*4 = 20.
  int fill(int var) const {
    int sum = 0;
    for (const int a : neighbours[var]) {
      for (const int b : neighbours[var]) {
        sum += a < b && !neighbours[a].contains(b) ? sizes[a] * sizes[b] : 0;
      }
    }
    return sum;
  }

  void byMinFill(bool randomized) {
    while (!remaining.empty()) {
      int least = INT_MAX;
      std::vector<int> candidates;
      std::vector<int> queue;
      for (const int var : remaining) {
        const int own = fill(var);
        if (own < least) candidates.clear();
        // Compares with the least of the earlier variables, so the update comes afterwards. The
        // first variable of fill zero is the candidate and later ones are queued: fills 5, 0, 3, 0
        // leave the second as candidate and the fourth in the queue.
        if (own <= least) (own == least && own == 0 ? queue : candidates).push_back(var);
        least = std::min(least, own);
      }
      // Takes one draw per scan even when a single candidate is left, which keeps the sequence of
      // draws in step with the tested code.
      eliminate(candidates[randomized ? std::rand() % candidates.size() : 0]);
      // Eliminating a variable of fill zero adds no edge, so the queued ones still have fill zero
      // at their turn and need no new scan.
      for (const int var : queue) eliminate(var);
    }
  }

  void byMinDegree(bool randomized) {
    myRandom random;
    while (!remaining.empty()) {
      std::map<int, std::vector<int>> by_degree;
      for (const int var : remaining) by_degree[isize(neighbours[var])].push_back(var);
      // The map is sorted by degree, so its first entry holds the variables of least degree, in
      // ascending order.
      const std::vector<int>& least = by_degree.begin()->second;
      eliminate(least[randomized ? random.gen.IRandomX(0, isize(least) - 1) : 0]);
    }
  }

  // Declared ahead of `neighbours`, whose length the constructor takes from it.
  std::vector<int> sizes;
  std::vector<std::set<int>> neighbours;
  std::set<int> remaining;
  std::vector<int> order;
  Clusters clusters;
};

// Repeatedly takes the variable with the least ratio of domain size to the number of oversized
// clusters holding it, until no cluster is oversized or the variables run out. The bound is on the
// natural logarithm of a cluster's size.
std::vector<int> plainCutset(const std::vector<int>& sizes, const Clusters& clusters, double bound,
                             bool randomized) {
  std::map<int, double> bad;
  for (int cluster = 0; cluster < isize(clusters); ++cluster) {
    double log_size = 0;
    for (const int var : clusters[cluster]) log_size += std::log(sizes[var]);
    if (log_size > bound) bad[cluster] = log_size;
  }
  myRandom random;
  std::vector<int> cutset;
  // The second condition ends the loop under a negative bound, where a cluster stays oversized
  // even after its last variable is taken.
  while (!bad.empty() && cutset.size() < sizes.size()) {
    double least = 0;
    std::vector<int> candidates;
    for (int var = 0; var < isize(sizes); ++var) {
      if (contains(cutset, var)) continue;
      const auto count =
          std::ranges::count_if(bad, [&](const auto& c) { return contains(clusters[c.first], var); });
      // A variable in no oversized cluster scores infinity and so loses to one that would help.
      // Size 2 in four such clusters scores 0.5 and beats size 3 in five, at 0.6.
      const long double score = count == 0 ? HUGE_VALL : static_cast<long double>(sizes[var]) / count;
      if (candidates.empty() || score < least) {
        candidates = {var};
        // Rounding to double affects ties where long double is wider. 2/5 rounds up, so a later
        // variable with the same score counts as smaller and replaces the candidates; 2/3 rounds
        // down, so it joins them.
        least = static_cast<double>(score);
      } else if (static_cast<double>(score) == least) {
        candidates.push_back(var);
      }
    }
    cutset.push_back(candidates[randomized ? random.gen.IRandomX(0, isize(candidates) - 1) : 0]);
    for (auto& [cluster, log_size] : bad) {
      if (contains(clusters[cluster], cutset.back())) log_size -= std::log(sizes[cutset.back()]);
    }
    // Stricter than the test that let clusters in: one that starts exactly at the bound is not
    // oversized, but one reduced to exactly the bound remains so.
    std::erase_if(bad, [&](const auto& c) { return c.second < bound; });
  }
  return cutset;
}

/// Weighted min-fill with its zero-fill queue, as its rule reads: every scan counts every fill afresh, on an
/// adjacency matrix of char.
struct MinFillScan {
  MinFillScan(const std::vector<int>& domain_sizes, const std::vector<std::vector<int>>& scopes)
      : sizes(domain_sizes), matrix(sizes.size(), std::vector<char>(sizes.size())), processed(sizes.size()) {
    for (const std::vector<int>& scope : scopes) {
      // Relies on distinct variables within a scope; a repeated one would set the diagonal and
      // make a variable its own neighbour.
      for (std::size_t i = 0; i < scope.size(); ++i) {
        for (std::size_t j = i + 1; j < scope.size(); ++j) {
          matrix[scope[i]][scope[j]] = matrix[scope[j]][scope[i]] = 1;
        }
      }
    }
  }

  std::vector<int> neighbours(int v) const {
    std::vector<int> found;
    for (int u = 0; u < isize(sizes); ++u) {
      if (matrix[v][u] != 0) found.push_back(u);
    }
    return found;
  }

  /// Stops once the sum exceeds `least`.
  double fill(int v, double least) const {
    const std::vector<int> around = neighbours(v);
    double sum = 0;
    // The limit is tested between rows, so a cut-off sum is already above `least`. The caller only
    // asks whether the result is below or equal to `least`, and a partial sum cannot pass for
    // either.
    for (std::size_t i = 0; i < around.size() && sum <= least; ++i) {
      for (std::size_t j = i + 1; j < around.size(); ++j) {
        if (matrix[around[i]][around[j]] == 0) sum += sizes[around[i]] * sizes[around[j]];
      }
    }
    return sum;
  }

  void eliminate(int v) {
    const std::vector<int> around = neighbours(v);
    for (const int a : around) {
      // Writes the diagonal back to zero while joining the neighbours; the next line then detaches
      // v from them.
      for (const int b : around) matrix[a][b] = a != b ? 1 : 0;
      matrix[a][v] = matrix[v][a] = 0;
    }
    std::vector<int> cluster = around;
    // Inserts at the sorted position, since clusters are compared element by element.
    cluster.insert(std::ranges::lower_bound(cluster, v), v);
    long double size = 1;
    for (const int u : cluster) size *= sizes[u];
    // Adds the number of joint assignments of the cluster: domains of 2, 3 and 4 add 24.
    estimate += size;
    width = std::max(width, isize(cluster));
    order.push_back(v);
    clusters.push_back(cluster);
    processed[v] = 1;
  }

  void run(bool randomized) {
    std::deque<int> queue;
    while (order.size() < sizes.size()) {
      int next = -1;
      if (!queue.empty()) {
        next = queue.front();
        queue.pop_front();
      } else {
        double least = DBL_MAX;
        std::vector<int> candidates;
        for (int v = 0; v < isize(sizes); ++v) {
          if (processed[v] != 0) continue;
          const double own = fill(v, least);
          // The first unprocessed variable is taken whatever its fill, which gives the later ones
          // something to beat.
          if (next == -1 || own < least) {
            next = v;
            least = own;
            candidates = {v};
          } else if (own < DBL_MIN) {
            queue.push_back(v);
          } else if (own == least) {
            candidates.push_back(v);
          }
        }
        // Drawn after a scan only; variables served from the queue use no random number.
        if (randomized) next = candidates[std::rand() % candidates.size()];
      }
      eliminate(next);
    }
  }

  std::vector<int> sizes;
  std::vector<std::vector<char>> matrix;
  std::vector<char> processed;
  std::vector<int> order;
  Clusters clusters;
  double estimate = 0;
  int width = 0;
};

/// `functions` scopes of up to `arity` distinct variables each (exactly `arity` when `exact`).
struct ScopeShape {
  const char* name;
  int variables;
  int functions;
  int arity;
  bool exact;
  int largest_domain;
};

// Builds the same model for the same seed and hands back the scopes, from which MinFillScan makes
// its matrix.
GM modelOfScopes(const ScopeShape& shape, unsigned seed, std::vector<std::vector<int>>& scopes) {
  std::mt19937 random(seed);
  GM gm;
  for (int i = 0; i < shape.variables; ++i) {
    // Sizes run from 1 to largest_domain, both included.
    gm.addVariable(1 + static_cast<int>(random() % static_cast<unsigned>(shape.largest_domain)));
  }
  scopes.clear();
  for (int f = 0; f < shape.functions; ++f) {
    const int length = shape.exact ? shape.arity : 1 + static_cast<int>(random() % shape.arity);
    // Draws repeat until enough distinct variables are found, so the length must not exceed the
    // number of variables or the loop would not end.
    std::set<int> scope;
    while (isize(scope) < length) scope.insert(static_cast<int>(random() % shape.variables));
    scopes.emplace_back(scope.begin(), scope.end());
    // The constant value is immaterial, as the orderings are checked against scopes and domain
    // sizes alone.
    gm.addFunction(Function(variablesAt(gm.variables, scopes.back()), Double(0.5)));
  }
  return gm;
}

TEST(Ordering, MinFillOrdersEqualThoseOfThePlainRule) {
  // Domain sizes from 1 to 4 weigh the fill; binary 3-CNF near the threshold joins cliques of a hundred.
  const std::vector<ScopeShape> shapes{{"no functions", 30, 0, 1, true, 2},
                                       {"pairs", 300, 330, 2, true, 3},
                                       {"mixed", 200, 240, 4, false, 4},
                                       {"3-CNF", 300, 1260, 3, true, 2}};
  for (const ScopeShape& shape : shapes) {
    for (const unsigned seed : {1U, 2U}) {
      SCOPED_TRACE(testing::Message() << shape.name << ", seed " << seed);
      std::vector<std::vector<int>> scopes;
      const GM gm = modelOfScopes(shape, seed, scopes);
      std::vector<int> sizes;
      for (const Variable* variable : gm.variables) sizes.push_back(variable->domain_size());
      std::vector<int> order;
      Clusters clusters;
      double estimate = 0;
      int width = 0;

      MinFillScan plain(sizes, scopes);
      plain.run(false);
      const Output output = outputOf([&] { EXPECT_TRUE(gm.getMinFillOrdering(order, clusters, estimate)); });
      EXPECT_EQ(order, plain.order);
      EXPECT_EQ(clusters, plain.clusters);
      std::ostringstream summary;
      summary << "Max cluster size =" << plain.width << "\nEstimate  = " << plain.estimate << '\n';
      EXPECT_EQ(output.err, summary.str());

      MinFillScan drawn(sizes, scopes);
      std::srand(seed);
      drawn.run(true);
      // The draw that follows the reference run. The last check of the loop expects the same
      // number, which shows that both sides drew equally often.
      const int next_draw = std::rand();
      std::srand(seed);
      // order and clusters still hold the previous result, so the call has to replace them instead
      // of appending.
      EXPECT_TRUE(gm.getMinFillOrdering_randomized(order, clusters, estimate, width));
      EXPECT_EQ(order, drawn.order);
      EXPECT_EQ(clusters, drawn.clusters);
      EXPECT_EQ(estimate, drawn.estimate);
      EXPECT_EQ(width, drawn.width);
      EXPECT_EQ(std::rand(), next_draw);
    }
  }
}

TEST(Ordering, MinFillGivesUpOnAPassedDeadline) {
  std::vector<std::vector<int>> scopes;
  const GM gm = modelOfScopes({"3-CNF", 100, 420, 3, true, 2}, 1, scopes);
  const Deadline passed = Deadline::atProcessSeconds(0);
  std::vector<int> order;
  Clusters clusters;
  double estimate = 0;
  int width = 0;
  // A run that gives up must not print the summary either.
  EXPECT_EQ(outputOf([&] { EXPECT_FALSE(gm.getMinFillOrdering(order, clusters, estimate, passed)); }).err,
            "");
  EXPECT_FALSE(gm.getMinFillOrdering_randomized(order, clusters, estimate, width, passed));
  EXPECT_TRUE(order.empty() && clusters.empty());

  Ordering ordering(gm.variables, gm.functions, {}, passed);
  ordering.eliminateByMinFill(Ordering::lowestIndex);
  EXPECT_TRUE(ordering.interrupted());
  EXPECT_TRUE(ordering.order.empty() && ordering.clusters.empty());
}

constexpr Shape kSparse{.name = "sparse", .variables = 60, .functions = 75, .arity = 2};
constexpr Shape kDense{
    .name = "dense", .variables = 45, .functions = 60, .arity = 4, .smallest_domain = 1, .largest_domain = 4};

TEST(Ordering, GreedyOrdersEqualThoseOfAPlainScan) {
  forEachModel({kSparse, kDense}, 6, [](GM& gm) {
    std::vector<int> order;
    Clusters clusters;
    double estimate = 0;
    int width = 0;
    // Checks the results of the call just made, so it has to follow that call directly. It seeds
    // before the reference run and again at the end, which gives the next tested call the seed its
    // own reference will get.
    const auto expectAs = [&](void (PlainOrdering::*method)(bool), bool randomized) {
      PlainOrdering plain(gm);
      std::srand(7);
      (plain.*method)(randomized);
      EXPECT_EQ(order, plain.order);
      EXPECT_EQ(clusters, plain.clusters);
      std::srand(7);
    };
    gm.getMinFillOrdering(order, clusters, estimate);
    expectAs(&PlainOrdering::byMinFill, false);
    gm.getMinFillOrdering_randomized(order, clusters, estimate, width);
    expectAs(&PlainOrdering::byMinFill, true);
    gm.getMinDegreeOrdering(order, clusters, estimate);
    expectAs(&PlainOrdering::byMinDegree, false);
    gm.getMinDegreeOrdering_randomized(order, clusters, estimate, width);
    expectAs(&PlainOrdering::byMinDegree, true);
  });
}

TEST(Ordering, CutsetsEqualThoseOfAPlainScan) {
  forEachModel({kSparse, kDense}, 6, [](GM& gm) {
    const std::vector<int> order = shuffledOrder(gm, 1);
    Clusters clusters;
    gm.getClusters(order, clusters);
    // A bound of -1 puts every variable in the cutset. At 100 the dense models need none: 45
    // variables of at most four values reach 45 log 4, about 62.4.
    for (const double bound : {-1.0, 3 * std::log(2), 5.0, 100.0}) {
      std::vector<int> cutset;
      gm.rearrangeOrdering(order, clusters, cutset, bound);
      EXPECT_EQ(cutset, plainCutset(domainSizes(gm.variables), clusters, bound, false));
      gm.rearrangeOrdering_randomized(order, clusters, cutset, bound);
      EXPECT_EQ(cutset, plainCutset(domainSizes(gm.variables), clusters, bound, true));
    }
  });
}

TEST(Ordering, GivenOrdersAreFollowedAndReported) {
  GM gm = modelOf({4, {{1, 2}, {1, 3}, {1, 4}}});
  std::vector<int> order;
  Clusters clusters;
  double estimate = 0;
  int width = 0;
  // Eliminating variable 0 first joins the other three, so the clusters have 16, 8, 4 and 2
  // assignments, 30 in total.
  const Output output = outputOf([&] { gm.getLexOrdering(order, clusters, estimate); });
  EXPECT_EQ(output.out, "lex inited\nLex done\n");
  EXPECT_EQ(output.err, "Max cluster size =4\nEstimate  = 30\n");

  gm.addVariable(2);
  // The last argument limits the width: 3 still admits the cluster of four. With 2 the run stops
  // after that cluster, leaves the others empty and reports a width of 5, as many as there are
  // variables.
  gm.getLexOrdering(order, clusters, estimate, width, 3);
  EXPECT_EQ(width, 4);
  gm.getLexOrdering(order, clusters, estimate, width, 2);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(clusters, (Clusters{{0, 1, 2, 3}, {}, {}, {}, {}}));

  gm.copy_of_variables = gm.variables;
  gm.removeVariables([](const Variable& variable) { return variable.id() == 4; });
  // The order is followed from its end and the removed variable 4 is skipped. Leaves go before the
  // centre, so the clusters add 4 + 4 + 4 + 2 = 14.
  gm.getTopologicalOrdering(order, clusters, estimate, {0, 4, 2, 1, 3});
  EXPECT_THAT(order, ElementsAre(3, 1, 2, 0));
  EXPECT_EQ(estimate, 14);
}

}  // namespace
}  // namespace skeinwalk
