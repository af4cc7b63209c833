// The elimination and topological orders of a `Graph`.

#include <cstdlib>
#include <iostream>

#include "model/EliminationGraph.h"
#include "model/Graph.h"
#include "support/Check.h"
#include "support/Containers.h"
#include "support/Tournament.h"

namespace skeinwalk {
namespace {

/// Eliminates the flagged vertices by least fill, appending them to `order`. Gives the largest degree met.
int eliminateGroup(EliminationGraph& graph, const std::vector<bool>& in_group, std::vector<int>& order) {
  // Only group members enter the tournament, yet the others stay in the graph and count towards
  // fill and degree.
  Tournament fills(isize(in_group));
  const auto rescore = [&](const std::vector<int>& vertices) {
    for (const int vertex : vertices) {
      if (in_group[vertex]) fills.enter(vertex, static_cast<double>(graph.fill(vertex)));
    }
  };
  int width = 0;
  // Scores the whole group once, then after each elimination only the vertices that the graph
  // reports as changed. The loop ends when no candidate is left.
  for (rescore(indicesBelow(isize(in_group))); fills.ties() > 0; rescore(graph.takeChanged())) {
    // Draws from rand even when there is a single candidate, so the sequence of draws does not
    // depend on ties. With two tied vertices, a draw of 7 picks index 1.
    order.push_back(fills.tied(std::rand() % fills.ties()));
    fills.withdraw(order.back());
    width = std::max(width, isize(graph.eliminate(order.back())));
  }
  return width;
}

}  // namespace

// Directions are dropped, but parents of a common child are not joined; moralize first if that is
// wanted. Self-loops are skipped.
EliminationGraph Graph::eliminationGraph() const {
  EliminationGraph graph(std::vector<int>(num_vertices_, 1));
  for (int vertex = 0; vertex < num_vertices_; ++vertex) {
    for (const int other : (directed_ ? child_list_ : edge_list_)[vertex]) {
      if (other != vertex) graph.connect({vertex, other});
    }
  }
  return graph;
}

int Graph::getMinFillOrdering(std::vector<int>& order) const {
  EliminationGraph graph = eliminationGraph();
  order.clear();
  const int width = eliminateGroup(graph, std::vector<bool>(num_vertices_, true), order);
  std::cerr << "Treewidth = " << width << std::endl;
  return width;
}

// On a size mismatch the order is left untouched. Both passes share one elimination graph, so the
// second group is scored on what the first left behind. Flags 0, 1, 0 put vertex 1 first, then 0
// and 2 by fill.
void Graph::getConstrainedMinFillOrdering(std::vector<int>& order,
                                          const std::vector<bool>& constrained) const {
  if (isize(constrained) != num_vertices_) {
    std::cout << "Error: Size of constraints and num_vertices not same\n";
    return;
  }
  EliminationGraph graph = eliminationGraph();
  order.clear();
  std::vector<bool> group = constrained;
  eliminateGroup(graph, group, order);
  group.flip();
  eliminateGroup(graph, group, order);

  std::cout << "printing ordering\n";
  for (const int vertex : order) std::cout << vertex << ' ';
  std::cout << std::endl;
}

void Graph::getTriangulatedGraph(Graph& out, const std::vector<int>& order) const {
  ensure(isPermutation(order, num_vertices_), "order lists every vertex once");
  EliminationGraph graph = eliminationGraph();
  Matrix matrix = emptyMatrix(num_vertices_);
  for (const int vertex : order) {
    // Marking only the pairs with the eliminated vertex is enough, since an edge between two
    // neighbours is marked when the earlier of them goes. For edges 0-1 and 0-2 and order 0, 1, 2,
    // the fill edge 1-2 is marked at vertex 1.
    for (const int neighbour : graph.eliminate(vertex)) markClique(matrix, {vertex, neighbour});
  }
  out = Graph(num_vertices_, std::move(matrix), false);
}

// Reads the present edge lists and adds no fill, so the results are elimination cliques only if
// the graph is already triangulated along this order.
void Graph::getCliques(const std::vector<int>& order, Lists& cliques) const {
  cliques.assign(num_vertices_, {});
  std::vector<bool> processed(num_vertices_);
  for (int i = 0; i < isize(order); ++i) {
    cliques.at(i) = {order[i]};
    std::ranges::copy_if(edge_list_.at(order[i]), std::back_inserter(cliques[i]),
                         [&](int neighbour) { return !processed[neighbour]; });
    processed[order[i]] = true;
  }
}

void Graph::requireDirected() const {
  if (directed_) return;
  std::cout << "Error while Computing topological ordering of a directed graph\n" << std::endl;
  exitWith(1);
}

// Sweeps the waiting vertices in index order until none is left. A vertex placed in a sweep counts
// at once for later ones, so arcs 0 to 1 to 2 need one sweep, while 2 to 1 to 0 need three.
void Graph::getTopologicalOrdering(std::vector<int>& order) const {
  requireDirected();
  order.clear();
  std::vector<bool> placed(num_vertices_);
  const auto isPlaced = [&](int vertex) -> bool { return placed[vertex]; };
  for (std::vector<int> waiting = indicesBelow(num_vertices_); !waiting.empty();) {
    for (const int vertex : waiting) {
      if (!std::ranges::all_of(parent_list_[vertex], isPlaced)) continue;
      placed[vertex] = true;
      order.push_back(vertex);
    }
    // Erased after the sweep, because the loop above iterates over the list. A sweep that places
    // nothing proves a cycle.
    if (std::erase_if(waiting, isPlaced) == 0) fatal("the network has a directed cycle");
  }
}

void Graph::getTopologicalOrdering_OLD(std::vector<int>& order) const {
  requireDirected();
  order.clear();
  std::vector<bool> visited(num_vertices_);
  for (int vertex = 0; vertex < num_vertices_; ++vertex) {
    if (!visited[vertex]) DFS_topological(vertex, visited, order);
  }
  // Post-order lists children before their parents, so it is reversed, which assumes an acyclic
  // graph. Arcs from 0 to 1 and 2 give 1, 2, 0 and then 0, 2, 1.
  std::ranges::reverse(order);
}

// Uses an explicit stack, so long paths do not deepen the call stack. It appends to post without
// clearing it, which lets the caller gather several trees.
void Graph::DFS_topological(int v, std::vector<bool>& visited, std::vector<int>& post) const {
  struct Visit {
    int vertex;
    int next_child;
  };
  visited.at(v) = true;
  for (std::vector<Visit> path{{v, 0}}; !path.empty();) {
    const std::vector<int>& children = child_list_.at(path.back().vertex);
    if (path.back().next_child == isize(children)) {
      post.push_back(path.back().vertex);
      path.pop_back();
    } else if (const int child = children[path.back().next_child++]; !visited[child]) {
      // Flagged when pushed, so no vertex enters the path twice. The parent's child counter has
      // already advanced, since push_back may move the entries.
      visited[child] = true;
      path.push_back({child, 0});
    }
  }
}

}  // namespace skeinwalk
