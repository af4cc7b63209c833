#include <cstdlib>
#include <map>
#include <set>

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

  void connect(const std::vector<int>& clique) {
    for (const int a : clique) {
      for (const int b : clique) {
        if (a != b) neighbours[a].insert(b);
      }
    }
  }

  void eliminate(int var) {
    connect({neighbours[var].begin(), neighbours[var].end()});
    for (const int other : neighbours[var]) neighbours[other].erase(var);
    neighbours[var].insert(var);
    clusters.emplace_back(neighbours[var].begin(), neighbours[var].end());
    order.push_back(var);
    remaining.erase(var);
  }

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
        if (own <= least) (own == least && own == 0 ? queue : candidates).push_back(var);
        least = std::min(least, own);
      }
      eliminate(candidates[randomized ? std::rand() % candidates.size() : 0]);
      for (const int var : queue) eliminate(var);
    }
  }

  void byMinDegree(bool randomized) {
    myRandom random;
    while (!remaining.empty()) {
      std::map<int, std::vector<int>> by_degree;
      for (const int var : remaining) by_degree[isize(neighbours[var])].push_back(var);
      const std::vector<int>& least = by_degree.begin()->second;
      eliminate(least[randomized ? random.gen.IRandomX(0, isize(least) - 1) : 0]);
    }
  }

  std::vector<int> sizes;
  std::vector<std::set<int>> neighbours;
  std::set<int> remaining;
  std::vector<int> order;
  Clusters clusters;
};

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
  while (!bad.empty() && cutset.size() < sizes.size()) {
    double least = 0;
    std::vector<int> candidates;
    for (int var = 0; var < isize(sizes); ++var) {
      if (contains(cutset, var)) continue;
      const auto count =
          std::ranges::count_if(bad, [&](const auto& c) { return contains(clusters[c.first], var); });
      const long double score = count == 0 ? HUGE_VALL : static_cast<long double>(sizes[var]) / count;
      if (candidates.empty() || score < least) {
        candidates = {var};
        least = static_cast<double>(score);
      } else if (static_cast<double>(score) == least) {
        candidates.push_back(var);
      }
    }
    cutset.push_back(candidates[randomized ? random.gen.IRandomX(0, isize(candidates) - 1) : 0]);
    for (auto& [cluster, log_size] : bad) {
      if (contains(clusters[cluster], cutset.back())) log_size -= std::log(sizes[cutset.back()]);
    }
    std::erase_if(bad, [&](const auto& c) { return c.second < bound; });
  }
  return cutset;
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
  const Output output = outputOf([&] { gm.getLexOrdering(order, clusters, estimate); });
  EXPECT_EQ(output.out, "lex inited\nLex done\n");
  EXPECT_EQ(output.err, "Max cluster size =4\nEstimate  = 30\n");

  gm.addVariable(2);
  gm.getLexOrdering(order, clusters, estimate, width, 3);
  EXPECT_EQ(width, 4);
  gm.getLexOrdering(order, clusters, estimate, width, 2);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(clusters, (Clusters{{0, 1, 2, 3}, {}, {}, {}, {}}));

  gm.copy_of_variables = gm.variables;
  gm.removeVariables([](const Variable& variable) { return variable.id() == 4; });
  gm.getTopologicalOrdering(order, clusters, estimate, {0, 4, 2, 1, 3});
  EXPECT_THAT(order, ElementsAre(3, 1, 2, 0));
  EXPECT_EQ(estimate, 14);
}

}  // namespace
}  // namespace skeinwalk
