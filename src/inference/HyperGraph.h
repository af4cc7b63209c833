#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace skeinwalk {

/// The structure of a Bayesian network, for ordering its variables by recursive partitioning. The vertices
/// are the tables; each variable is a hyperedge that connects the tables that mention it.
///
/// A *label* is the number that a table or variable has in the network, an *index* its position in this
/// hypergraph, which may be a part of a larger one. The sets hold labels.
class HyperGraph {
 public:
  std::vector<std::set<int>> vertices;    ///< By index: the hyperedges that contain the vertex.
  std::vector<std::set<int>> hyperedges;  ///< By index: the vertices that the hyperedge connects.
  std::map<int, int> hyperedge_label;
  std::map<int, int> vertex_label;
  std::map<int, int> hyperedge_index;
  std::map<int, int> vertex_index;

  /// Reads an Ergo file up to its tables.
  void readErgo(const std::string& filename);
  /// Writes the partitioner's input, `kHypergraphFile`.
  void write() const;

  /// Splits along a partition of the vertex indices into `n` parts. `separator` receives the hyperedges that
  /// it cuts, and `parts` those parts that keep a hyperedge. When nothing is cut, the separator is
  /// everything.
  void getSeparator(int n, const std::vector<int>& vertex_in_component, std::vector<int>& separator,
                    std::vector<HyperGraph>& parts) const;
  /// Lists the separators level by level, the top one first. A part of at most `num_components` variables is
  /// its own separator. The files for the partitioner have fixed names in the working directory.
  void computeOrdering(int num_components, std::vector<int>& order) const;

 private:
  void addVertex(int label, std::set<int> hyperedge_labels);
  void addHyperedge(int label, std::set<int> vertex_labels);
  std::vector<int> hyperedgeLabels() const;
  /// Hands each uncut hyperedge to its part, and gives the labels of the others.
  std::vector<int> distributeHyperedges(const std::vector<int>& vertex_in_component,
                                        std::vector<HyperGraph>& parts) const;
  void distributeVertices(const std::vector<int>& vertex_in_component, std::vector<HyperGraph>& parts) const;
  /// Appends the separator to `order`, and gives the parts that remain to be ordered.
  std::vector<HyperGraph> dissect(int num_components, std::vector<int>& order) const;
};

}  // namespace skeinwalk
