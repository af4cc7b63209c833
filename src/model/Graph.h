#pragma once

#include <vector>

namespace skeinwalk {

class EliminationGraph;
class GM;

/// A graph over the vertices 0 .. n - 1: the interactions of a model, or the arcs of a Bayesian network.
/// It holds its edges both as a matrix and as lists; `makeDirectedGraph` leaves the matrix out until an
/// operation changes the graph.
class Graph {
 public:
  using Matrix = std::vector<std::vector<bool>>;
  using Lists = std::vector<std::vector<int>>;

  Graph() = default;
  /// Counts every set entry as an edge, hence an undirected edge twice.
  Graph(int n, Matrix adj, bool directed);
  Graph(int n, Matrix adj, std::vector<int> ids, bool directed);

  /// Joins the variables that share a function.
  void makeGraph(const GM* gm);
  /// An arc from each parent to its child. Every function must be a `CPT`.
  void makeDirectedGraph(const GM* gm);
  /// Removes every edge.
  void clearGraph();

  /// 1, or -1 when there was nothing to do.
  int addEdge(int i, int j);
  int removeEdge(int i, int j);
  /// Leaves a directed graph as it is.
  void formClique(const std::vector<int>& vars);
  /// Joins the parents of each vertex and forgets the directions. The parent and child lists stay.
  void moralize();
  static Graph moralizeGraph(const Graph& g);
  /// The others are renumbered, and keep their ids.
  void removeVertices(const std::vector<int>& vertices);

  int getNumberOfVertices() const { return num_vertices_; }
  int getNumberOfEdges() const { return num_edges_; }
  bool isDirected() const { return directed_; }
  bool isUnDirected() const { return !directed_; }
  const std::vector<int>& getIds() const { return ids_; }
  int getIdOfVetex(int i) const { return ids_.at(i); }
  const Matrix& getAdjMatrix() const { return adj_matrix_; }
  const Lists& getEdgeList() const { return edge_list_; }
  const Lists& getParentList() const { return parent_list_; }
  const Lists& getChildList() const { return child_list_; }
  const std::vector<int>& getEdgeList(int i) const { return edge_list_.at(i); }
  const std::vector<int>& getParents(int i) const { return parent_list_.at(i); }
  /// These two take a vertex's id, not its index.
  const std::vector<int>& getParentList(int id) const { return parent_list_.at(vertexWithId(id)); }
  const std::vector<int>& getChildList(int id) const { return child_list_.at(vertexWithId(id)); }
  /// -1 for a vertex that does not exist.
  int getNumberOfNeighbors(int i) const;
  /// -1 for an undirected graph.
  int getNumberOfParents(int i) const;
  int getNumberOfChildren(int i) const;

  void getLeaves(std::vector<int>& leaves) const;
  /// Flags the listed vertices and their ancestors.
  void findRelevantNodes(std::vector<bool>& relevant, const std::vector<int>& vertices) const;

  bool operator==(const Graph& g) const;
  void print() const;

  /// Ties are broken by `rand`. Gives the induced width.
  int getMinFillOrdering(std::vector<int>& order) const;
  /// The flagged vertices come first.
  void getConstrainedMinFillOrdering(std::vector<int>& order, const std::vector<bool>& constrained) const;
  void getTriangulatedGraph(Graph& out, const std::vector<int>& order) const;
  /// Each vertex of `order` with its later neighbours.
  void getCliques(const std::vector<int>& order, Lists& cliques) const;
  /// Parents before children. A directed cycle ends the process.
  void getTopologicalOrdering(std::vector<int>& order) const;
  /// Another such order: the reverse of a depth-first post-order.
  void getTopologicalOrdering_OLD(std::vector<int>& order) const;
  void DFS_topological(int v, std::vector<bool>& visited, std::vector<int>& post) const;

 private:
  static Matrix emptyMatrix(int n) { return {static_cast<std::size_t>(n), std::vector<bool>(n)}; }
  /// `adj_matrix_`, or what the parent lists say where it was left out.
  Matrix completeMatrix() const;
  void ensureMatrix();
  void fillListsFromMatrix();
  int vertexWithId(int id) const;
  void requireDirected() const;
  EliminationGraph eliminationGraph() const;

  bool directed_ = false;
  int num_vertices_ = 0;
  int num_edges_ = 0;
  Matrix adj_matrix_;
  Lists edge_list_;
  Lists parent_list_;
  Lists child_list_;
  std::vector<int> ids_;
};

/// Sets the entries of every pair of the listed vertices, both ways.
void markClique(Graph::Matrix& matrix, const std::vector<int>& vertices);

}  // namespace skeinwalk
