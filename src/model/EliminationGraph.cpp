/*
 * Keeps a weighted graph from which vertices are eliminated one at a time, each leaving its
 * neighbours joined as a clique. A vertex's fill, the sum of weight products over the pairs of its
 * neighbours that are not adjacent, is adjusted as single edges appear and vertices leave, not
 * recounted. Adjacency is held in a neighbour list, which may still name eliminated vertices, and
 * above a certain degree also in a bit set, which must not. Vertices whose scores were touched
 * gather in `changed_` until `takeChanged` hands them over.
 */
#include "model/EliminationGraph.h"

#include <utility>

#include "support/Check.h"
#include "support/Containers.h"

namespace skeinwalk {

EliminationGraph::EliminationGraph(const std::vector<int>& weights, const Deadline& deadline)
    : vertices_(weights.size()),
      scores_(weights.size()),
      changed_(indicesBelow(isize(weights))),
      // Grows with the graph, so that a bit set never dwarfs the list that it stands beside.
      longest_searched_list_(std::max(16, isize(weights) / 1024)),
      remaining_(isize(weights)),
      deadline_(deadline) {
  // Joining a large clique at once weighs the vertices a weight at a time.
  constexpr int kMostWeights = 4;
  for (int vertex = 0; vertex < isize(weights); ++vertex) {
    scores_[vertex].weight = weights[vertex];
    if (isize(weights_) <= kMostWeights && !contains(weights_, weights[vertex])) {
      weights_.push_back(weights[vertex]);
    }
  }
  // A fifth distinct weight is let in above only to show here that there are too many. Weights 1,
  // 2, 2, 3 leave {1, 2, 3}; five different ones leave the list empty.
  if (isize(weights_) > kMostWeights) weights_.clear();
  std::ranges::sort(weights_);
}

void EliminationGraph::connect(const std::vector<int>& clique) { join(clique, std::nullopt); }

void EliminationGraph::join(const std::vector<int>& clique, std::optional<std::int64_t> missing_weight) {
  if (!connectInBulk(clique, missing_weight)) connectPairwise(clique);
}

void EliminationGraph::connectPairwise(const std::vector<int>& clique) {
  for (int i = 0; i < isize(clique); ++i) {
    // One clique of a dense graph can take seconds.
    if (outOfTime()) return;
    for (int j = i + 1; j < isize(clique); ++j) {
      // An adjacent pair must be skipped, as `addEdge` would count its weights a second time.
      if (!areAdjacent(clique[i], clique[j])) addEdge(clique[i], clique[j]);
    }
  }
}

std::vector<int> EliminationGraph::eliminate(int vertex) {
  Vertex& leaving = vertices_.at(vertex);
  ensure(!isEliminated(vertex), "!processed[*a]");
  dropEliminatedNeighbours(leaving);
  std::ranges::sort(leaving.neighbours);
  // The fill is the weight of the pairs of neighbours that are not adjacent yet.
  if (fill(vertex) != 0) join(leaving.neighbours, fill(vertex));
  // Set only after the join: each new edge there counts this vertex as a common neighbour, which
  // the subtractions below rely on.
  scores_[vertex].eliminated = true;
  --remaining_;

  const std::int64_t weight = scores_[vertex].weight;
  for (const int index : leaving.neighbours) {
    Vertex& neighbour = vertices_[index];
    neighbour.neighbour_weight -= weight;
    // The pairs that go are those of the leaving vertex with this one's neighbours outside the new clique.
    const std::int64_t inside = leaving.neighbour_weight - scores_[index].weight;
    // With a leaving weight of 2, neighbours outside the clique that weigh 3 in all take 6 off the
    // fill.
    scores_[index].fill -= weight * (neighbour.neighbour_weight - inside);
    if (neighbour.adjacent.hasStorage()) neighbour.adjacent.erase(vertex);
    // The list is purged only once over half of it is eliminated, at degree 4 for 10 entries, so
    // few removals pay for a scan.
    if (2 * --neighbour.degree < isize(neighbour.neighbours)) dropEliminatedNeighbours(neighbour);
    markChanged(index);
  }
  leaving.adjacent = BitSet();
  return std::move(leaving.neighbours);
}

std::vector<int> EliminationGraph::takeChanged() {
  for (const int vertex : changed_) scores_[vertex].changed = false;
  std::erase_if(changed_, [&](int vertex) { return isEliminated(vertex); });
  return std::exchange(changed_, {});
}

bool EliminationGraph::areAdjacent(int a, int b) const {
  if (vertices_[a].adjacent.hasStorage()) return vertices_[a].adjacent.contains(b);
  if (vertices_[b].adjacent.hasStorage()) return vertices_[b].adjacent.contains(a);
  return contains(vertices_[a].neighbours, b);
}

void EliminationGraph::addEdge(int a, int b) {
  if (degree(a) < degree(b)) std::swap(a, b);
  const std::int64_t pair_weight = std::int64_t{scores_[a].weight} * scores_[b].weight;
  std::int64_t common_weight = 0;
  const auto countCommon = [&](int other) {
    common_weight += scores_[other].weight;
    scores_[other].fill -= pair_weight;
    markChanged(other);
  };
  // Both vertices then have bit sets, as `a` has at least the degree of `b`. Among 12800 vertices,
  // a degree of 50 still walks the list, since the sets pay only above 100.
  const bool worth_bit_sets = degree(b) > longest_searched_list_ && degree(b) > isize(vertices_) / 128;
  if (worth_bit_sets) {
    vertices_[a].adjacent.forEachCommon(vertices_[b].adjacent, countCommon);
  } else {
    for (const int other : vertices_[b].neighbours) {
      if (!isEliminated(other) && areAdjacent(a, other)) countCommon(other);
    }
  }
  addNeighbour(a, b, common_weight);
  addNeighbour(b, a, common_weight);
}

void EliminationGraph::addNeighbour(int vertex, int neighbour, std::int64_t common_weight) {
  // The new neighbour forms a missing pair with each old one that is not common, so this must
  // precede `link`, which adds its weight to the sum.
  scores_[vertex].fill += scores_[neighbour].weight * (vertices_[vertex].neighbour_weight - common_weight);
  link(vertex, neighbour);
  markChanged(vertex);
}

void EliminationGraph::link(int vertex, int neighbour) {
  Vertex& host = vertices_[vertex];
  host.neighbour_weight += scores_[neighbour].weight;
  ++host.degree;
  host.neighbours.push_back(neighbour);
  if (host.adjacent.hasStorage()) {
    host.adjacent.insert(neighbour);
  } else if (host.degree > longest_searched_list_) {
    giveBitSet(host);
  }
}

void EliminationGraph::giveBitSet(Vertex& vertex) {
  if (vertex.adjacent.hasStorage()) return;
  dropEliminatedNeighbours(vertex);
  vertex.adjacent = BitSet(isize(vertices_));
  for (const int other : vertex.neighbours) vertex.adjacent.insert(other);
}

void EliminationGraph::dropEliminatedNeighbours(Vertex& vertex) {
  std::erase_if(vertex.neighbours, [&](int neighbour) { return isEliminated(neighbour); });
}

void EliminationGraph::markChanged(int vertex) {
  if (scores_[vertex].changed) return;
  scores_[vertex].changed = true;
  changed_.push_back(vertex);
}

}  // namespace skeinwalk
