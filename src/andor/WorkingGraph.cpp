/*
 * Renumbers a graph by the positions of an order, then finds each vertex's parent with one
 * union-find pass. Vertex numbers are positions here, so comparing two tells which is removed
 * first, and `vertex_name` leads back to the variable.
 */
#include "andor/WorkingGraph.h"

#include <boost/pending/disjoint_sets.hpp>

#include "inference/Buckets.h"

namespace skeinwalk {

WorkingGraph workingGraph(const Graph& graph, const std::vector<int>& order) {
  const int count = isize(order);
  ensure(graph.getNumberOfVertices() == count && isize(graph.getAdjMatrix()) == count,
         "one vertex per variable");
  const OrderPositions positions(order);
  WorkingGraph working(count);
  for (int i = 0; i < count; ++i) {
    boost::put(boost::vertex_name, working, i, order[i]);
    for (int j = i + 1; j < count; ++j) {
      if (graph.getAdjMatrix()[i][j]) boost::add_edge(positions.of(i), positions.of(j), working);
    }
  }
  return working;
}

int getFirstVertex(const WorkingGraph& graph) {
  return boost::num_vertices(graph) == 0 ? -1 : boost::get(boost::vertex_name, graph, 0);
}

// Runs the removals backwards: putting a vertex back joins exactly the components that its removal split off.
std::vector<int> parentsByRemoval(const WorkingGraph& graph) {
  const int count = static_cast<int>(boost::num_vertices(graph));
  boost::disjoint_sets_with_storage<> components(count);
  std::vector<int> first_of_component = indicesBelow(count);
  std::vector<int> parents(count, 0);
  // With edges 0-2 and 1-2, vertex 2 joins nothing, then vertex 1 takes in 2: the parents are 0,
  // 0, 1.
  for (int vertex = count - 1; vertex > 0; --vertex) {
    for (auto [next, end] = boost::adjacent_vertices(vertex, graph); next != end; ++next) {
      const int neighbour = static_cast<int>(*next);
      // Lower neighbours are not back yet. One already joined to `vertex` must be skipped too: the
      // first of that component is now `vertex`, which would become its own parent.
      if (neighbour < vertex || components.find_set(neighbour) == components.find_set(vertex)) continue;
      parents[first_of_component[components.find_set(neighbour)]] = vertex;
      components.union_set(neighbour, vertex);
      // The union may change the representative, so the first is stored again under the new one.
      first_of_component[components.find_set(vertex)] = vertex;
    }
  }
  return parents;
}

}  // namespace skeinwalk
