/*
 * Turns a network's structure into a hypergraph and derives a variable order by splitting it again
 * and again. `computeOrdering` keeps a queue of parts; for each, `dissect` has the partitioner
 * assign vertices to components, and `getSeparator` cuts the graph accordingly. The labels of cut
 * hyperedges join the order and leave the graph, while uncut ones go on in their part, so a
 * variable is listed once. Indices start afresh in each part, but labels stay the same throughout.
 */
#include "inference/HyperGraph.h"

#include <iostream>
#include <iterator>
#include <queue>
#include <utility>

#include "inference/PartitionerCall.h"
#include "inference/StructureRecords.h"
#include "support/Check.h"
#include "support/Containers.h"
#include "support/OutputFile.h"

namespace skeinwalk {

void HyperGraph::readErgo(const std::string& filename) {
  std::cerr << "Reading Bayesnet ..." << std::flush;
  TokenReader reader = TokenReader::open(filename);
  const int count = readErgoVariableCount(reader);
  std::cerr << "..Read vars " << std::flush;
  // The sizes are not kept; reading them moves the reader on to the tables.
  readDomainSizes(reader, count, kErgoComment);
  std::cerr << "..Read cpts " << std::flush;

  *this = HyperGraph();
  // Adding the hyperedges in label order makes index and label equal, which the lookup
  // `hyperedges[var]` below relies on.
  for (int var = 0; var < count; ++var) addHyperedge(var, {});
  for (const std::vector<int>& family : readErgoFamilies(reader, count)) {
    // The last member of a family names its table. A family {3, 5, 7} becomes vertex 7, contained
    // in hyperedges 3, 5 and 7.
    const int table = family.back();
    addVertex(table, {family.begin(), family.end()});
    for (const int var : family) hyperedges[var].insert(table);
  }
  std::cerr << "...Done\n";
}

void HyperGraph::write() const {
  OutputFile out(kHypergraphFile);
  out << hyperedges.size() << ' ' << vertices.size() << '\n';
  for (const std::set<int>& hyperedge : hyperedges) {
    // Vertices are written by index, counted from 1, because the labels in a part may have gaps. A
    // vertex with label 9 at index 2 is written as 3.
    for (const int label : hyperedge) out << vertex_index.at(label) + 1 << ' ';
    out << '\n';
  }
  out.finish();
}

void HyperGraph::getSeparator(int n, const std::vector<int>& vertex_in_component, std::vector<int>& separator,
                              std::vector<HyperGraph>& parts) const {
  ensure(vertex_in_component.size() == vertices.size(), "vertex_in_component.size() == vertices.size()");
  for (const int part : vertex_in_component) {
    ensure(part >= 0, "curr!=-1");
    ensure(part < n, "vertex_in_component[i] < num_components");
  }
  parts.assign(n, {});
  separator = distributeHyperedges(vertex_in_component, parts);
  std::cerr << "separator size= " << separator.size() << '\n';
  // If nothing is cut, one part could be the whole graph again, and the ordering might never end.
  // Taking all hyperedges as the separator finishes this graph instead.
  if (separator.empty()) {
    separator = hyperedgeLabels();
    parts.clear();
  } else {
    // This must follow the hyperedges, since a vertex keeps only the labels that its part has
    // already received.
    distributeVertices(vertex_in_component, parts);
    std::erase_if(parts, [](const HyperGraph& part) { return part.hyperedges.empty(); });
  }
}

void HyperGraph::computeOrdering(int num_components, std::vector<int>& order) const {
  ensure(num_components > 0, "num_components > 0");
  order.clear();
  std::queue<HyperGraph> waiting;
  // The queue makes the order breadth first. It runs empty because each part has fewer hyperedges
  // than the graph it came from.
  for (waiting.push(*this); !waiting.empty(); waiting.pop()) {
    for (HyperGraph& part : waiting.front().dissect(num_components, order)) waiting.push(std::move(part));
  }
}

void HyperGraph::addVertex(int label, std::set<int> hyperedge_labels) {
  // The size before the insertion is the new index, so both maps are filled first. A label must be
  // new here, or its earlier index would be lost.
  vertex_label[isize(vertices)] = label;
  vertex_index[label] = isize(vertices);
  vertices.push_back(std::move(hyperedge_labels));
}

void HyperGraph::addHyperedge(int label, std::set<int> vertex_labels) {
  hyperedge_label[isize(hyperedges)] = label;
  hyperedge_index[label] = isize(hyperedges);
  hyperedges.push_back(std::move(vertex_labels));
}

std::vector<int> HyperGraph::hyperedgeLabels() const {
  std::vector<int> labels(hyperedges.size());
  for (int index = 0; index < isize(labels); ++index) labels[index] = hyperedge_label.at(index);
  return labels;
}

std::vector<int> HyperGraph::distributeHyperedges(const std::vector<int>& vertex_in_component,
                                                  std::vector<HyperGraph>& parts) const {
  const auto partOf = [&](int label) { return vertex_in_component[vertex_index.at(label)]; };
  std::vector<int> cut;
  for (int index = 0; index < isize(hyperedges); ++index) {
    const std::set<int>& hyperedge = hyperedges[index];
    // An empty hyperedge has no first vertex from which to take a part.
    ensure(!hyperedge.empty(), "curr!=-1");
    const int part = partOf(*hyperedge.begin());
    // If vertices 4 and 9 are both in part 0, hyperedge {4, 9} goes there whole; if 9 is in part
    // 1, it is cut. A hyperedge with a single vertex is never cut.
    if (std::ranges::all_of(hyperedge, [&](int label) { return partOf(label) == part; })) {
      parts[part].addHyperedge(hyperedge_label.at(index), hyperedge);
    } else {
      cut.push_back(hyperedge_label.at(index));
    }
  }
  return cut;
}

void HyperGraph::distributeVertices(const std::vector<int>& vertex_in_component,
                                    std::vector<HyperGraph>& parts) const {
  for (int index = 0; index < isize(vertices); ++index) {
    HyperGraph& part = parts[vertex_in_component[index]];
    std::set<int> uncut = vertices[index];
    // An uncut hyperedge lies in the same part as all its vertices, so a label missing from this
    // part was cut. If 5 was cut, vertex {3, 5, 7} keeps {3, 7}; a vertex left with none is
    // dropped.
    std::erase_if(uncut, [&](int label) { return !part.hyperedge_index.contains(label); });
    if (!uncut.empty()) part.addVertex(vertex_label.at(index), std::move(uncut));
  }
}

std::vector<HyperGraph> HyperGraph::dissect(int num_components, std::vector<int>& order) const {
  std::vector<int> separator;
  std::vector<HyperGraph> parts;
  if (isize(hyperedges) > num_components) {
    std::cout << "Writing file\n";
    // The partitioner is given only counts as arguments, so the file must hold this graph before
    // the call.
    write();
    std::cout << "File written\n";
    getSeparator(num_components, callPartitioner(isize(vertices), num_components), separator, parts);
  } else {
    separator = hyperedgeLabels();
  }
  std::ranges::copy(separator, std::back_inserter(order));
  return parts;
}

}  // namespace skeinwalk
