/*
 * Cuts the vertices of a hypergraph file into parts of similar size and writes one part number per
 * vertex to a file beside it. `partition` bisects the graph, rebuilds each half as a hypergraph of
 * its own and calls itself on both. The permitted range of part sizes is worked out once and
 * passed down unchanged, so every cut is bounded by what the parts on both sides still need.
 */
#include "inference/Partitioner.h"

#include <array>
#include <cstdint>
#include <utility>

#include "inference/Bisection.h"
#include "support/Check.h"
#include "support/Containers.h"
#include "support/Memory.h"
#include "support/OutputFile.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

Incidence readHypergraph(const std::string& path) {
  TokenReader reader = TokenReader::open(path);
  const int hyperedges = reader.readCount("the number of hyperedges");
  const int vertices = reader.readCount("the number of vertices");
  // The count comes from the file and sets the size of the graph, so it is checked before anything
  // is allocated by it.
  if (!fitsInMemory(vertices, sizeof(std::vector<int>))) {
    reader.fail("a number of vertices that fits in memory");
  }
  Incidence graph(vertices);
  for (int edge = 0; edge < hyperedges; ++edge) {
    std::vector<int> pins;
    do {
      // The file numbers vertices from 1, the graph from 0. Since the line end is tested only
      // after a read, a hyperedge needs at least one vertex.
      pins.push_back(reader.readInt("a vertex", 1, vertices) - 1);
    } while (!reader.atLineEnd());
    graph.addHyperedge(std::move(pins));
  }
  return graph;
}

// With 10 vertices, 3 parts and an imbalance of 5, the least is min(3, 4) = 3 and the most is
// max(4, 3) = 4. Taking in the even shares, rounded down and up, keeps the range wide enough for a
// split even at imbalance 0.
SizeRange partSizes(std::int64_t vertices, std::int64_t parts, int imbalance) {
  const auto roundedUp = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };
  return {std::min(vertices / parts, roundedUp(vertices * (100 - imbalance), 100 * parts)),
          std::max(roundedUp(vertices, parts), vertices * (100 + imbalance) / (100 * parts))};
}

/// The vertices on one side, numbered anew. A cut hyperedge costs nothing more, so it is left out.
Incidence halfOf(const Incidence& graph, const std::vector<int>& sides, int side) {
  std::vector<int> new_index(sides.size());
  int count = 0;
  for (int vertex = 0; vertex < isize(sides); ++vertex) {
    // For sides 0, 1, 1, 0 and side 1 the new indices are -1, 0, 1, -1. A hyperedge {1,2} then
    // becomes {0,1}, while {0,1} gets a -1 and is dropped.
    new_index[vertex] = sides[vertex] == side ? count++ : -1;
  }
  Incidence half(count);
  for (std::vector<int> pins : graph.pins) {
    for (int& pin : pins) pin = new_index[pin];
    if (!contains(pins, -1)) half.addHyperedge(std::move(pins));
  }
  return half;
}

/// Bisects such that both halves can in turn be cut into parts of the given sizes.
std::vector<int> partition(const Incidence& graph, int parts, SizeRange sizes) {
  const int vertices = isize(graph.edges);
  std::vector<int> part_of(vertices);
  if (parts == 1 || vertices <= 1) return part_of;
  const std::array<int, 2> shares{parts / 2, parts - parts / 2};
  // Side 0 must have enough for its own parts and leave side 1 neither too many nor too few. For
  // 10 vertices in 3 parts of 3 to 4, the shares are 1 and 2, so side 0 gets from max(3, 10 - 8) =
  // 3 to min(4, 10 - 6) = 4.
  const std::vector<int> sides =
      bisect(graph, {std::max(shares[0] * sizes.min, vertices - shares[1] * sizes.max),
                     std::min(shares[0] * sizes.max, vertices - shares[1] * sizes.min)});
  for (const int side : {0, 1}) {
    const std::vector<int> within = partition(halfOf(graph, sides, side), shares[side], sizes);
    for (int vertex = 0, next = 0; vertex < vertices; ++vertex) {
      // `within` covers only this side's vertices, in their old order, so `next` moves only on a
      // match. Side 1's parts are shifted past those of side 0: with shares 1 and 2, its parts 0
      // and 1 become 1 and 2.
      if (sides[vertex] == side) part_of[vertex] = side * shares[0] + within[next++];
    }
  }
  return part_of;
}

}  // namespace

std::string partitionFileOf(const std::string& hypergraph_file, int parts) {
  return hypergraph_file + ".part." + std::to_string(parts);
}

void partitionFile(const std::string& hypergraph_file, int parts, int imbalance) {
  ensure(parts > 0 && imbalance >= 0 && imbalance < 100, "parts > 0 && 0 <= imbalance < 100");
  const Incidence graph = readHypergraph(hypergraph_file);
  OutputFile out(partitionFileOf(hypergraph_file, parts));
  for (const int part : partition(graph, parts, partSizes(isize(graph.edges), parts, imbalance))) {
    out << part << '\n';
  }
  out.finish();
}

}  // namespace skeinwalk
