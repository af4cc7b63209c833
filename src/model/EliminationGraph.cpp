#include "model/EliminationGraph.h"

#include <utility>

#include "support/Check.h"
#include "support/Containers.h"

namespace skeinwalk {

EliminationGraph::EliminationGraph(const std::vector<int>& weights)
    : vertices_(weights.size()),
      changed_(indicesBelow(isize(weights))),
      // Grows with the graph, so that a matrix row never dwarfs the list that it stands beside.
      longest_searched_list_(std::max(16, isize(weights) / 1024)) {
  for (int vertex = 0; vertex < isize(weights); ++vertex) vertices_[vertex].weight = weights[vertex];
}

void EliminationGraph::connect(const std::vector<int>& clique) {
  for (int i = 0; i < isize(clique); ++i) {
    for (int j = i + 1; j < isize(clique); ++j) {
      if (!areAdjacent(clique[i], clique[j])) addEdge(clique[i], clique[j]);
    }
  }
}

std::vector<int> EliminationGraph::eliminate(int vertex) {
  Vertex& leaving = vertices_.at(vertex);
  ensure(!leaving.eliminated, "!processed[*a]");
  dropEliminatedNeighbours(leaving);
  std::ranges::sort(leaving.neighbours);
  if (leaving.fill != 0) connect(leaving.neighbours);
  leaving.eliminated = true;

  for (const int index : leaving.neighbours) {
    Vertex& neighbour = vertices_[index];
    neighbour.neighbour_weight -= leaving.weight;
    // The pairs that go are those of the leaving vertex with this one's neighbours outside the new clique.
    const std::int64_t inside = leaving.neighbour_weight - neighbour.weight;
    neighbour.fill -= leaving.weight * (neighbour.neighbour_weight - inside);
    if (2 * --neighbour.degree < isize(neighbour.neighbours)) dropEliminatedNeighbours(neighbour);
    markChanged(index);
  }
  leaving.adjacent = std::vector<bool>();
  return std::move(leaving.neighbours);
}

std::vector<int> EliminationGraph::takeChanged() {
  for (const int vertex : changed_) vertices_[vertex].changed = false;
  std::erase_if(changed_, [&](int vertex) { return isEliminated(vertex); });
  return std::exchange(changed_, {});
}

bool EliminationGraph::areAdjacent(int a, int b) const {
  if (!vertices_[a].adjacent.empty()) return vertices_[a].adjacent[b];
  if (!vertices_[b].adjacent.empty()) return vertices_[b].adjacent[a];
  return contains(vertices_[a].neighbours, b);
}

void EliminationGraph::addEdge(int a, int b) {
  if (degree(a) < degree(b)) std::swap(a, b);
  std::int64_t common_weight = 0;
  for (const int other : vertices_[b].neighbours) {
    if (!areAdjacent(a, other) || isEliminated(other)) continue;
    common_weight += vertices_[other].weight;
    vertices_[other].fill -= vertices_[a].weight * vertices_[b].weight;
    markChanged(other);
  }
  addNeighbour(a, b, common_weight);
  addNeighbour(b, a, common_weight);
}

void EliminationGraph::addNeighbour(int vertex, int neighbour, std::int64_t common_weight) {
  Vertex& host = vertices_[vertex];
  host.fill += vertices_[neighbour].weight * (host.neighbour_weight - common_weight);
  host.neighbour_weight += vertices_[neighbour].weight;
  ++host.degree;
  host.neighbours.push_back(neighbour);
  if (!host.adjacent.empty()) {
    host.adjacent[neighbour] = true;
  } else if (host.degree > longest_searched_list_) {
    host.adjacent = flagsOf(host.neighbours, isize(vertices_));
  }
  markChanged(vertex);
}

void EliminationGraph::dropEliminatedNeighbours(Vertex& vertex) {
  std::erase_if(vertex.neighbours, [&](int neighbour) { return isEliminated(neighbour); });
}

void EliminationGraph::markChanged(int vertex) {
  if (!std::exchange(vertices_[vertex].changed, true)) changed_.push_back(vertex);
}

}  // namespace skeinwalk
