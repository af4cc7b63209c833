/*
 * Stores a graph redundantly, as an adjacency matrix for quick edge tests and as neighbour lists
 * for walks, and keeps the two in step. Bulk changes edit the matrix and rebuild the lists from
 * it, while single edge changes update both directly. An empty matrix means that it was left out,
 * so code that needs it calls ensureMatrix or completeMatrix first, which restore it from the
 * parent lists. The directed_ flag decides which lists are filled: parents and children, or the
 * symmetric edge list.
 */
#include "model/Graph.h"

#include <iostream>

#include "model/CPT.h"
#include "model/GM.h"
#include "support/Check.h"

namespace skeinwalk {

void markClique(Graph::Matrix& matrix, const std::vector<int>& vertices) {
  for (const int a : vertices) {
    for (const int b : vertices) {
      // Skipping equal vertices keeps the diagonal clear, so a clique adds no self-loops.
      if (a != b) matrix[a][b] = true;
    }
  }
}

Graph::Graph(int n, Matrix adj, bool directed) : Graph(n, std::move(adj), indicesBelow(n), directed) {}

Graph::Graph(int n, Matrix adj, std::vector<int> ids, bool directed)
    : directed_(directed), num_vertices_(n), adj_matrix_(std::move(adj)), ids_(std::move(ids)) {
  // The checks read the members, as the parameters have already been moved from.
  const auto fits = [n](const auto& list) { return isize(list) == n; };
  ensure(fits(ids_) && fits(adj_matrix_) && std::ranges::all_of(adj_matrix_, fits), "adj is an n x n matrix");
  fillListsFromMatrix();
}

// Rebuilds only the lists that match directed_, leaving the other kind as it was; moralize relies
// on this. Scanning in index order leaves the lists ascending. An undirected edge 0-1 sets two
// entries and so adds 2 to the count.
void Graph::fillListsFromMatrix() {
  Lists& successors = directed_ ? child_list_ : edge_list_;
  successors.assign(num_vertices_, {});
  if (directed_) parent_list_.assign(num_vertices_, {});
  num_edges_ = 0;
  for (int i = 0; i < num_vertices_; ++i) {
    for (int j = 0; j < num_vertices_; ++j) {
      if (!adj_matrix_[i][j]) continue;
      successors[i].push_back(j);
      if (directed_) parent_list_[j].push_back(i);
      ++num_edges_;
    }
  }
}

Graph::Matrix Graph::completeMatrix() const {
  // A graph without vertices also has an empty matrix, and then falls through to another empty
  // one.
  if (!adj_matrix_.empty()) return adj_matrix_;
  Matrix matrix = emptyMatrix(num_vertices_);
  for (int child = 0; child < isize(parent_list_); ++child) {
    for (const int parent : parent_list_[child]) matrix[parent][child] = true;
  }
  return matrix;
}

void Graph::ensureMatrix() {
  if (adj_matrix_.empty()) adj_matrix_ = completeMatrix();
}

// A null model leaves the graph unchanged. Variable ids serve as matrix indices, so they must be
// the positions in gm->variables.
void Graph::makeGraph(const GM* gm) {
  if (gm == nullptr) return;
  directed_ = false;
  num_vertices_ = isize(gm->variables);
  ids_ = indicesBelow(num_vertices_);
  adj_matrix_ = emptyMatrix(num_vertices_);
  for (const Function* function : gm->functions) markClique(adj_matrix_, idsOf(function->variables()));
  fillListsFromMatrix();
}

// Resetting first empties the matrix, which marks it as left out. Unlike in makeGraph, the model
// must not be null. Parents keep the order of cond_variables().
void Graph::makeDirectedGraph(const GM* gm) {
  *this = Graph();
  directed_ = true;
  num_vertices_ = isize(gm->variables);
  ids_ = indicesBelow(num_vertices_);
  parent_list_.resize(num_vertices_);
  child_list_.resize(num_vertices_);
  for (const Function* function : gm->functions) {
    const auto* cpt = dynamic_cast<const CPT*>(function);
    ensure(cpt != nullptr, "cpt!=__null");
    ensure(cpt->marg_variable() != nullptr, "cpt->marg_variable()!=__null");
    const int child = cpt->marg_variable()->id();
    for (const int parent : idsOf(cpt->cond_variables())) {
      ensure(parent < num_vertices_, "cpt->cond_variables()[j]->id() < num_vertices");
      parent_list_.at(child).push_back(parent);
      child_list_.at(parent).push_back(child);
      ++num_edges_;
    }
  }
  std::cerr << "Directed Graph constructed\n";
}

void Graph::clearGraph() {
  // Filled with false rather than emptied, so that it does not count as left out. Vertices, ids
  // and direction remain.
  adj_matrix_ = emptyMatrix(num_vertices_);
  edge_list_ = parent_list_ = child_list_ = Lists(num_vertices_);
  num_edges_ = 0;
}

int Graph::addEdge(int i, int j) {
  ensureMatrix();
  // Besides reporting an existing edge, at() rejects an index out of range before the edge is
  // stored.
  if (adj_matrix_.at(i).at(j)) return -1;
  adj_matrix_[i][j] = true;
  if (!directed_) adj_matrix_[j][i] = true;
  (directed_ ? child_list_ : edge_list_)[i].push_back(j);
  (directed_ ? parent_list_ : edge_list_)[j].push_back(i);
  ++num_edges_;
  return 1;
}

int Graph::removeEdge(int i, int j) {
  ensureMatrix();
  if (!adj_matrix_.at(i).at(j)) return -1;
  adj_matrix_[i][j] = false;
  if (!directed_) adj_matrix_[j][i] = false;
  std::erase((directed_ ? child_list_ : edge_list_)[i], j);
  std::erase((directed_ ? parent_list_ : edge_list_)[j], i);
  --num_edges_;
  return 1;
}

void Graph::formClique(const std::vector<int>& vars) {
  if (directed_) return;
  for (int a = 0; a < isize(vars); ++a) {
    // Pairs that are already joined are refused by addEdge, so the lists gain no duplicates.
    for (int b = a + 1; b < isize(vars); ++b) addEdge(vars[a], vars[b]);
  }
}

void Graph::moralize() {
  if (!directed_) return;
  ensureMatrix();
  for (int child = 0; child < num_vertices_; ++child) {
    // A copy, because the child is added to it while the stored parent list must survive. For
    // child 2 with parents 0 and 1, the pairs 0-1, 0-2 and 1-2 get marked.
    std::vector<int> family = parent_list_[child];
    family.push_back(child);
    markClique(adj_matrix_, family);
  }
  // Must precede the rebuild, which would otherwise refill the parent and child lists instead of
  // the edge list.
  directed_ = false;
  fillListsFromMatrix();
}

Graph Graph::moralizeGraph(const Graph& g) {
  if (!g.directed_) return g;
  Graph moral = g;
  moral.moralize();
  moral.parent_list_.clear();
  moral.child_list_.clear();
  return moral;
}

// Entry a of kept is the old index of new vertex a. Removing vertex 1 of three gives kept = {0,
// 2}, so old vertex 2 becomes vertex 1 and takes its id along. Rebuilding through the constructor
// also recounts the edges.
void Graph::removeVertices(const std::vector<int>& vertices) {
  ensureMatrix();
  const std::vector<bool> removed = flagsOf(vertices, num_vertices_);
  std::vector<int> kept = indicesBelow(num_vertices_);
  std::erase_if(kept, [&](int vertex) { return removed[vertex]; });

  Matrix matrix = emptyMatrix(isize(kept));
  std::vector<int> ids;
  for (int a = 0; a < isize(kept); ++a) {
    ids.push_back(ids_[kept[a]]);
    for (int b = 0; b < isize(kept); ++b) matrix[a][b] = adj_matrix_[kept[a]][kept[b]];
  }
  *this = Graph(isize(kept), std::move(matrix), std::move(ids), directed_);
}

int Graph::vertexWithId(int id) const {
  const auto found = std::ranges::find(ids_, id);
  if (found == ids_.end()) {
    std::cout << "something wrong\n";
    exitWith(1);
  }
  return static_cast<int>(found - ids_.begin());
}

int Graph::getNumberOfNeighbors(int i) const {
  if (i < 0 || i >= num_vertices_) return -1;
  return directed_ ? getNumberOfParents(i) + getNumberOfChildren(i) : isize(edge_list_[i]);
}

int Graph::getNumberOfParents(int i) const { return directed_ ? isize(parent_list_.at(i)) : -1; }

int Graph::getNumberOfChildren(int i) const { return directed_ ? isize(child_list_.at(i)) : -1; }

void Graph::getLeaves(std::vector<int>& leaves) const {
  // Tests the lists and not the flag, so a graph changed in place by moralize still qualifies.
  ensure(isize(child_list_) == num_vertices_, "isDirected()");
  leaves = indicesBelow(num_vertices_);
  std::erase_if(leaves, [&](int vertex) { return !child_list_[vertex].empty(); });
}

void Graph::findRelevantNodes(std::vector<bool>& relevant, const std::vector<int>& vertices) const {
  ensure(isize(parent_list_) == num_vertices_, "isDirected()");
  relevant = flagsOf(vertices, num_vertices_);
  for (std::vector<int> pending = vertices; !pending.empty();) {
    const int vertex = pending.back();
    pending.pop_back();
    for (const int parent : parent_list_[vertex]) {
      // A parent is queued only before it is first flagged, so the walk ends even if the arcs form
      // a cycle.
      if (!relevant[parent]) pending.push_back(parent);
      relevant[parent] = true;
    }
  }
}

bool Graph::operator==(const Graph& g) const {
  // The completed matrices are compared, so it does not matter whether one graph has left its
  // matrix out.
  return directed_ == g.directed_ && num_edges_ == g.num_edges_ && ids_ == g.ids_ &&
         completeMatrix() == g.completeMatrix();
}

void Graph::print() const {
  std::cout << "printing graph\n";
  for (const std::vector<bool>& row : completeMatrix()) {
    for (const bool adjacent : row) std::cout << (adjacent ? "1 " : "0 ");
    std::cout << std::endl;
  }
}

}  // namespace skeinwalk
