#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/BitSet.h"
#include "support/Deadline.h"

namespace skeinwalk {

/// An undirected graph from which vertices are eliminated one by one; every ordering runs on it.
///
/// It keeps each vertex's *fill* up to date: the sum of weight(a) * weight(b) over the pairs of its
/// neighbours that are not adjacent. A greedy ordering therefore rescores only the vertices that a step has
/// changed, and both time and memory follow the edges rather than the square of the vertices.
class EliminationGraph {
 public:
  /// One vertex per weight, and no edges. Once `deadline` has passed, connecting stops half-way and the graph
  /// is only fit to be thrown away: see `interrupted`.
  explicit EliminationGraph(const std::vector<int>& weights, const Deadline& deadline = {});

  /// Makes distinct vertices pairwise adjacent.
  void connect(const std::vector<int>& clique);
  /// Connects the vertex's neighbours and removes it. Gives those neighbours, ascending.
  std::vector<int> eliminate(int vertex);

  int degree(int vertex) const { return vertices_[vertex].degree; }
  std::int64_t fill(int vertex) const { return scores_[vertex].fill; }

  /// The remaining vertices whose degree or fill may have changed since the last call; at first, all.
  std::vector<int> takeChanged();

  bool interrupted() const { return interrupted_; }
  /// Whether the deadline has passed, which then counts as an interruption.
  bool outOfTime() { return interrupted_ || (interrupted_ = deadline_.passed()); }

 private:
  struct Vertex {
    std::vector<int> neighbours;  ///< Unordered. Eliminated ones linger until they are half of the list.
    BitSet adjacent;              ///< The same without those, once the list is too long to search.
    std::int64_t neighbour_weight = 0;
    int degree = 0;
  };
  /// What a new edge touches in each common neighbour of its ends. On a dense graph that is nearly all the
  /// work, so it is kept small and apart.
  struct Score {
    std::int64_t fill = 0;
    int weight = 0;
    bool changed = true;
    bool eliminated = false;
  };

  bool isEliminated(int vertex) const { return scores_[vertex].eliminated; }
  /// `missing_weight`, when known, is the sum of weight(a) x weight(b) over the pairs of the clique that are
  /// not adjacent yet; unknown, every pair may be missing.
  void join(const std::vector<int>& clique, std::optional<std::int64_t> missing_weight);
  void connectPairwise(const std::vector<int>& clique);
  /// Gives false, having changed nothing, when joining the clique at once would not pay.
  bool connectInBulk(const std::vector<int>& clique, std::optional<std::int64_t> missing_weight);
  /// Gives the members, when they are distinct and joining them at once costs less than pair by pair.
  BitSet membersWorthJoiningInBulk(const std::vector<int>& clique,
                                   std::optional<std::int64_t> missing_weight) const;
  /// The join of one large clique, counted 64 vertices at a time.
  class CliqueJoin;
  bool areAdjacent(int a, int b) const;
  void addEdge(int a, int b);
  void addNeighbour(int vertex, int neighbour, std::int64_t common_weight);
  /// Adds to the neighbours, leaving the fill to the caller.
  void link(int vertex, int neighbour);
  void giveBitSet(Vertex& vertex);
  void dropEliminatedNeighbours(Vertex& vertex);
  void markChanged(int vertex);

  std::vector<Vertex> vertices_;
  std::vector<Score> scores_;
  std::vector<int> changed_;
  int longest_searched_list_;
  int remaining_;
  std::vector<int> weights_;            ///< The distinct weights, ascending; none when there are too many.
  std::vector<BitSet> weight_classes_;  ///< The vertices of each weight, once a join needs them and not one.
  Deadline deadline_;
  bool interrupted_ = false;
};

}  // namespace skeinwalk
