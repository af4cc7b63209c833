#pragma once

#include <cstdint>
#include <vector>

namespace skeinwalk {

/// An undirected graph from which vertices are eliminated one by one; every ordering runs on it.
///
/// It keeps each vertex's *fill* up to date: the sum of weight(a) * weight(b) over the pairs of its
/// neighbours that are not adjacent. A greedy ordering therefore rescores only the vertices that a step has
/// changed, and both time and memory follow the edges rather than the square of the vertices.
class EliminationGraph {
 public:
  /// One vertex per weight, and no edges.
  explicit EliminationGraph(const std::vector<int>& weights);

  /// Makes distinct vertices pairwise adjacent.
  void connect(const std::vector<int>& clique);
  /// Connects the vertex's neighbours and removes it. Gives those neighbours, ascending.
  std::vector<int> eliminate(int vertex);

  bool isEliminated(int vertex) const { return vertices_[vertex].eliminated; }
  int degree(int vertex) const { return vertices_[vertex].degree; }
  std::int64_t fill(int vertex) const { return vertices_[vertex].fill; }

  /// The remaining vertices whose degree or fill may have changed since the last call; at first, all.
  std::vector<int> takeChanged();

 private:
  struct Vertex {
    std::vector<int> neighbours;  ///< Unordered. Eliminated ones linger until they are half of the list.
    std::vector<bool> adjacent;   ///< A row of the adjacency matrix, once the list is too long to search.
    std::int64_t weight = 0;
    std::int64_t neighbour_weight = 0;
    std::int64_t fill = 0;
    int degree = 0;
    bool eliminated = false;
    bool changed = true;
  };

  bool areAdjacent(int a, int b) const;
  void addEdge(int a, int b);
  void addNeighbour(int vertex, int neighbour, std::int64_t common_weight);
  void dropEliminatedNeighbours(Vertex& vertex);
  void markChanged(int vertex);

  std::vector<Vertex> vertices_;
  std::vector<int> changed_;
  int longest_searched_list_;
};

}  // namespace skeinwalk
