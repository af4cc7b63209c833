#pragma once

#include <string>

namespace skeinwalk {

/// Where a partitioner leaves its result: one part number per vertex and line.
std::string partitionFileOf(const std::string& hypergraph_file, int parts);

/// Our own partitioner. It cuts few hyperedges, and always the same ones. Every part lies within `imbalance`
/// percent of the even share of the vertices, or else is that share rounded.
///
///     2 3       two hyperedges, three vertices
///     1 2       one line per hyperedge, with the vertices counted from 1
///     2 3
void partitionFile(const std::string& hypergraph_file, int parts, int imbalance);

}  // namespace skeinwalk
