// Joining a large clique at once.
//
// A new edge {a, b} lowers the fill of every common neighbour of a and b by weight(a) x weight(b), and raises
// the fill of a by weight(b) x the weight of a's neighbours outside the clique that are not b's, and that of
// b likewise. Nothing else changes: a pair of a vertex's neighbours that the join connects was a pair of its
// neighbours before, and a member's new neighbour pairs with the member's other neighbours in the clique as
// an edge. So every change can be counted on the graph as it stands before the join.
//
// On a dense graph the ends of a new edge share thousands of neighbours, and one elimination can add
// hundreds of thousands of edges. So for each member of the clique, the common neighbours that it has with
// all its new neighbours are counted together, 64 vertices a word, and each vertex's fill changes once.

#include <algorithm>
#include <cstdint>

#include "model/EliminationGraph.h"
#include "support/BitCounts.h"
#include "support/Containers.h"

namespace skeinwalk {
namespace {

/// Below this, the pairwise join is as quick.
constexpr int kSmallestClique = 24;
// What the two joins cost, in the time that the bulk join takes to add one word of one row. The bulk join
// reads every word of the bit sets: for each member, and for each new edge twice. The pairwise join tests
// every pair of members, and for each new edge scans the words of one bit set and visits every common
// neighbour of its ends. Measured on random 3-CNF and on long chains of split clauses, where a factor of two
// either way in any of them changes the time of the large joins by less than two per cent.
//
// The bulk join's cost per word of each member, and the more that a member with new neighbours pays to count
// them.
constexpr double kMemberWordCost = 5;
constexpr double kBusyMemberWordCost = 25;
// The pairwise join's costs of a test of adjacency, a word of the scan, and a common neighbour.
constexpr double kPairTestCost = 2;
constexpr double kPairWordCost = 2;
constexpr double kCommonNeighbourCost = 16;

using Words = std::vector<std::uint64_t>;
using Rows = std::vector<const std::uint64_t*>;

/// Whether joining `size` members at once, `new_edges` of whose pairs are missing, costs less than pair by
/// pair, over bit sets of `words` words.
bool bulkJoinPays(double size, double new_edges, double common_neighbours, double words) {
  const double busy_members = std::min(size, 2 * new_edges);
  const double in_bulk =
      words * (size * kMemberWordCost + busy_members * kBusyMemberWordCost + 2 * new_edges);
  const double pairwise = size * (size - 1) / 2 * kPairTestCost +
                          new_edges * (words * kPairWordCost + common_neighbours * kCommonNeighbourCost);
  return in_bulk < pairwise;
}

/// `std::popcount`, which the default x86-64 target turns into a library call; inline, this is a tenth
/// faster.
int countBits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

}  // namespace

class EliminationGraph::CliqueJoin {
 public:
  CliqueJoin(EliminationGraph& graph, const std::vector<int>& clique, BitSet members);

  /// Stops where the deadline passes.
  void run() {
    for (const int vertex : clique_) {
      if (graph_.outOfTime()) return;
      countFor(vertex);
    }
    settle();
    for (const int vertex : clique_) {
      if (graph_.outOfTime()) return;
      linkNewNeighbours(vertex);
    }
  }

 private:
  const std::uint64_t* rowOf(int vertex) const { return graph_.vertices_[vertex].adjacent.words().data(); }
  int classOf(int vertex) const {
    return static_cast<int>(std::ranges::lower_bound(weights_, graph_.scores_[vertex].weight) -
                            weights_.begin());
  }
  void sortByWeight();
  void countFor(int vertex);
  /// Files the rows of the vertex's new neighbours by weight and by whether they come after it; gives their
  /// weight.
  std::int64_t gatherNewNeighbours(int vertex);
  /// Subtracts from each vertex's fill the weights of the new edges between its neighbours.
  void settle();
  void linkNewNeighbours(int vertex);
  template <class Visit>
  void forEachNewNeighbour(int vertex, Visit visit) const;
  /// The weight of the vertices outside the clique that `bits` stand for, as word `index` of a bit set.
  std::int64_t weightOutside(std::size_t index, std::uint64_t bits) const;

  EliminationGraph& graph_;
  const std::vector<int>& clique_;
  const std::vector<int>& weights_;
  BitSet members_;
  std::size_t words_;
  Words outside_;  ///< The neighbours of members that are not members.
  /// The common neighbours of the new edges, counted apart for each product of the ends' weights.
  std::vector<std::int64_t> products_;
  std::vector<BitCounts> common_;
  /// For one member and each weight, its common neighbours with its new neighbours of that weight: first
  /// with those that come after it, whose edges it counts, then with all.
  std::vector<BitCounts> shared_;
  std::vector<Rows> later_rows_;
  std::vector<Rows> earlier_rows_;
};

bool EliminationGraph::connectInBulk(const std::vector<int>& clique,
                                     std::optional<std::int64_t> missing_weight) {
  BitSet members = membersWorthJoiningInBulk(clique, missing_weight);
  if (!members.hasStorage()) return false;
  CliqueJoin(*this, clique, std::move(members)).run();
  return true;
}

BitSet EliminationGraph::membersWorthJoiningInBulk(const std::vector<int>& clique,
                                                   std::optional<std::int64_t> missing_weight) const {
  const int size = isize(clique);
  // Every member will have more neighbours than a list should hold.
  if (size < kSmallestClique || size - 1 <= longest_searched_list_ || weights_.empty()) return {};
  BitSet members(isize(vertices_));
  double degrees = 0;
  double weights = 0;
  double squared_weights = 0;
  for (const int vertex : clique) {
    if (isEliminated(vertex) || members.contains(vertex)) return {};
    members.insert(vertex);
    degrees += degree(vertex);
    weights += scores_[vertex].weight;
    squared_weights += static_cast<double>(scores_[vertex].weight) * scores_[vertex].weight;
  }
  // The missing pairs, from their share of the weight of all pairs.
  const double pairs = size * (size - 1.0) / 2;
  const double all_pairs_weight = (weights * weights - squared_weights) / 2;
  const double new_edges =
      missing_weight ? pairs * std::min(1.0, static_cast<double>(*missing_weight) / all_pairs_weight) : pairs;
  // As if edges fell at random.
  const double mean_degree = degrees / size;
  const double common_neighbours = mean_degree * mean_degree / remaining_;
  const auto words = static_cast<double>(members.words().size());
  if (!bulkJoinPays(size, new_edges, common_neighbours, words)) return {};
  return members;
}

EliminationGraph::CliqueJoin::CliqueJoin(EliminationGraph& graph, const std::vector<int>& clique,
                                         BitSet members)
    : graph_(graph),
      clique_(clique),
      weights_(graph.weights_),
      members_(std::move(members)),
      words_(members_.words().size()),
      outside_(words_),
      later_rows_(weights_.size()),
      earlier_rows_(weights_.size()) {
  for (const int vertex : clique) graph.giveBitSet(graph.vertices_[vertex]);
  if (weights_.size() > 1 && graph.weight_classes_.empty()) sortByWeight();
  for (const int vertex : clique) {
    for (std::size_t index = 0; index < words_; ++index) outside_[index] |= rowOf(vertex)[index];
  }
  for (std::size_t index = 0; index < words_; ++index) outside_[index] &= ~members_.words()[index];
  for (const int a : weights_) {
    for (const int b : weights_) {
      if (!contains(products_, std::int64_t{a} * b)) products_.push_back(std::int64_t{a} * b);
    }
  }
  const auto size = static_cast<std::uint64_t>(clique.size());
  common_.assign(products_.size(), BitCounts(words_, size * (size - 1) / 2));
  shared_.assign(weights_.size(), BitCounts(words_, size));
}

void EliminationGraph::CliqueJoin::sortByWeight() {
  graph_.weight_classes_.assign(weights_.size(), BitSet(isize(graph_.vertices_)));
  for (int vertex = 0; vertex < isize(graph_.vertices_); ++vertex) {
    graph_.weight_classes_[classOf(vertex)].insert(vertex);
  }
}

// Each new neighbour of the vertex pairs with each of its old neighbours outside the clique, but for those
// that it is adjacent to already: they are common neighbours of the two.
void EliminationGraph::CliqueJoin::countFor(int vertex) {
  const std::uint64_t* row = rowOf(vertex);
  std::int64_t outside_weight = 0;
  for (std::size_t index = 0; index < words_; ++index) outside_weight += weightOutside(index, row[index]);
  std::int64_t gained = gatherNewNeighbours(vertex) * outside_weight;
  const auto weigh = [this](std::size_t index, std::uint64_t bits) { return weightOutside(index, bits); };
  for (std::size_t c = 0; c < weights_.size(); ++c) {
    if (later_rows_[c].empty() && earlier_rows_[c].empty()) continue;
    BitCounts& counts = shared_[c];
    counts.clear();
    counts.addRows(row, later_rows_[c]);
    const std::int64_t product = std::int64_t{graph_.scores_[vertex].weight} * weights_[c];
    common_[std::ranges::find(products_, product) - products_.begin()].add(counts);
    counts.addRows(row, earlier_rows_[c]);
    gained -= weights_[c] * counts.weighed(weigh);
  }
  graph_.scores_[vertex].fill += gained;
}

std::int64_t EliminationGraph::CliqueJoin::gatherNewNeighbours(int vertex) {
  for (std::size_t c = 0; c < weights_.size(); ++c) {
    later_rows_[c].clear();
    earlier_rows_[c].clear();
  }
  std::int64_t weight = 0;
  forEachNewNeighbour(vertex, [&](int other) {
    const int c = classOf(other);
    (other > vertex ? later_rows_ : earlier_rows_)[c].push_back(rowOf(other));
    weight += weights_[c];
  });
  return weight;
}

void EliminationGraph::CliqueJoin::settle() {
  for (std::size_t p = 0; p < products_.size(); ++p) {
    common_[p].forEachCount([&](int vertex, std::uint64_t edges) {
      graph_.scores_[vertex].fill -= products_[p] * static_cast<std::int64_t>(edges);
      graph_.markChanged(vertex);
    });
  }
}

void EliminationGraph::CliqueJoin::linkNewNeighbours(int vertex) {
  forEachNewNeighbour(vertex, [&](int other) {
    if (other < vertex) return;
    graph_.link(vertex, other);
    graph_.link(other, vertex);
  });
  graph_.markChanged(vertex);
}

template <class Visit>
void EliminationGraph::CliqueJoin::forEachNewNeighbour(int vertex, Visit visit) const {
  const Words& own = graph_.vertices_[vertex].adjacent.words();
  for (std::size_t index = 0; index < words_; ++index) {
    // A word at a time, so that new edges may join as they are found.
    std::uint64_t strangers = members_.words()[index] & ~own[index];
    if (index == static_cast<std::size_t>(vertex / 64)) strangers &= ~(std::uint64_t{1} << (vertex % 64));
    BitSet::forEachIn(strangers, index, visit);
  }
}

std::int64_t EliminationGraph::CliqueJoin::weightOutside(std::size_t index, std::uint64_t bits) const {
  bits &= outside_[index];
  if (graph_.weight_classes_.empty()) return std::int64_t{weights_[0]} * countBits(bits);
  std::int64_t sum = 0;
  for (std::size_t c = 0; c < weights_.size(); ++c) {
    sum += weights_[c] * countBits(bits & graph_.weight_classes_[c].words()[index]);
  }
  return sum;
}

}  // namespace skeinwalk
