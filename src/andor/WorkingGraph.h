#pragma once

#include <boost/graph/adjacency_list.hpp>
#include <vector>

#include "model/Graph.h"

namespace skeinwalk {

/// A model's graph with vertex k for position k of an order, named by the variable there.
using WorkingGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                           boost::property<boost::vertex_name_t, int>>;

WorkingGraph workingGraph(const Graph& graph, const std::vector<int>& order);

/// The name of vertex 0, or -1 when there is none.
int getFirstVertex(const WorkingGraph& graph);

/// For each vertex, the one whose removal made it the first of a component, when the vertices are removed in
/// turn. Vertex 0 counts as having removed all other components, and is its own parent.
std::vector<int> parentsByRemoval(const WorkingGraph& graph);

}  // namespace skeinwalk
