#pragma once

#include <cstdint>
#include <vector>

namespace skeinwalk {

/// A hypergraph over the vertices 0 .. n - 1, listed both ways.
struct Incidence {
  explicit Incidence(int vertices) : edges(vertices) {}

  /// One with a single vertex cannot be cut, and is left out.
  void addHyperedge(std::vector<int> vertices);

  std::vector<std::vector<int>> pins;   ///< The vertices of each hyperedge.
  std::vector<std::vector<int>> edges;  ///< The hyperedges of each vertex.
};

/// Numbers of vertices, both ends included.
struct SizeRange {
  std::int64_t min;
  std::int64_t max;
};

/// The side, 0 or 1, of each vertex, such that the size of side 0 is in the range and few hyperedges have
/// vertices on both. Grows side 0 from several seeds, refines each by moving vertices, and keeps the best.
std::vector<int> bisect(const Incidence& graph, SizeRange sizes);

}  // namespace skeinwalk
