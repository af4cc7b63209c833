#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sat/Lit.h"

namespace skeinwalk {

/// A formula made of exactly-one constraints alone, in which a literal that occurs belongs to two of them, is
/// a graph: each constraint is a vertex and each such literal an edge between its two constraints. A variable
/// whose two literals occur in one constraint each is a vertex too, whose two edges are its literals. The
/// models are then the perfect matchings, literal by literal. Two kinds of vertex widen this: a group of
/// literals that exclude each other two by two, with no clause that one of them be true, is a vertex that may
/// stay uncovered; and a clause that one of its literals be true, without the exclusions, is a vertex that
/// must be covered, as long as each of its edges leads to a vertex that may stay uncovered (pigeons and
/// their holes). The models then give the matchings that cover the vertices that must be covered.
///
/// Tilings of a board by dominoes are the common case. Where a prefix leaves the cells of one colour one more
/// than their neighbours can cover, the refutation is a pigeon-hole principle, which takes resolution, and so
/// any search that learns clauses, exponentially long; a matching decides it in polynomial time.
class ExactlyOneGraph {
 public:
  /// The graph of the clauses under the facts, which must leave no clause false or unit; nothing when they
  /// are not of that form.
  static std::optional<ExactlyOneGraph> of(int variable_count, std::span<const std::span<const Lit>> clauses,
                                           std::span<const Lit> facts);

  /// Whether the facts and `assumed` together extend to a model. If so, `changes` gets the literals in which
  /// one differs from the hint, which has one bit per variable, set where it is false. The search starts
  /// from the edges of the hint's literals, as far as they fit, so a model close to an earlier one is found
  /// in a few steps.
  bool extends(std::span<const Lit> assumed, std::span<const std::uint64_t> hint, std::vector<Lit>& changes);

 private:
  struct Edge {
    int ends[2];
    Lit literal;
  };
  enum class EdgeState : char { kOpen, kTaken, kLeft };
  enum class Kind : char {
    kExactlyOne,
    kAtLeastOne,
    kOwnVariable,  ///< Exactly one of a variable's two literals.
    kAtMostOne,
    kSpare,  ///< The far end of a literal that only one constraint holds.
  };
  class OpenClauses;
  struct Incidence {
    int edge;
    int other;  ///< The edge's other end.
  };

  int addVertex(Kind kind);
  /// False when the literal is held twice already.
  bool hold(Lit literal, int vertex);
  /// False when a literal is in three, or the clauses are of another form.
  bool addConstraints(const OpenClauses& open);
  bool addExclusionGroups(const OpenClauses& open, std::vector<std::uint64_t>& exclusions);
  /// From the vertices that hold each literal. False when a literal or a variable is no edge.
  bool addEdges();
  bool leavesSomeChoice() const;
  /// Lists each vertex's edges, and readies the search.
  void index();
  static bool hintHas(std::span<const std::uint64_t> hint, Lit literal) {
    return (hint[literal.var() >> 6] >> (literal.var() & 63) & 1) ==
           static_cast<std::uint64_t>(literal.sign());
  }
  /// Each literal's edge, or -1.
  int edgeOf(Lit literal) const { return edge_of_[literal.toInt()]; }
  /// False when the literal contradicts the facts or what was assumed before.
  bool assume(Lit literal);
  /// Takes, among the open edges between vertices that nothing covers yet, a matching that covers those of
  /// them that must be covered, if one exists.
  bool matchTheRest(std::span<const std::uint64_t> hint);
  /// Whether `mate_` grows by a path of open edges from `root`.
  bool augmentFrom(int root);
  void flipPathTo(int end);
  void shrinkBlossom(int vertex, int other);
  int commonBase(int a, int b);
  void markPath(int vertex, int common, int child);
  /// Whether the edge may still be taken.
  bool isOpen(int edge) const {
    const auto [from, to] = edges_[edge].ends;
    return state_[edge] == EdgeState::kOpen && covered_[from] == 0 && covered_[to] == 0;
  }
  /// The same for an edge of the graph that the search walks: the edges of the literals, those of their
  /// copies, then those that join a vertex that may stay uncovered to its twin.
  bool isOpenInSearch(int edge) const {
    const int literal_edges = static_cast<int>(edges_.size());
    if (edge < 2 * literal_edges) return isOpen(edge % literal_edges);
    return covered_[optional_[edge - 2 * literal_edges]] == 0;
  }

  int vertex_count_ = 0;
  std::vector<Kind> kinds_;
  std::vector<int> optional_;                ///< The vertices that may stay uncovered.
  std::vector<std::array<int, 2>> holders_;  ///< While the graph is made: per literal, its vertices or -1.
  std::vector<Edge> edges_;
  std::vector<int> edge_of_;    ///< Per literal.
  std::vector<lbool> fact_of_;  ///< Per variable.
  std::vector<Lit> facts_;
  std::vector<int> mentioned_;  ///< The variables of the edges.

  /// The graph that the search walks: the graph itself, and when some vertices may stay uncovered, a copy of
  /// it beside.
  int search_vertex_count_ = 0;
  std::vector<int> first_incidence_;  ///< Per vertex, where its edges start in `incidences_`.
  std::vector<Incidence> incidences_;

  // What a test works with, per edge and per vertex.
  std::vector<lbool> assumed_;  ///< Per variable, undefined between tests.
  std::vector<EdgeState> state_;
  std::vector<char> covered_;  ///< By an edge that the literals assumed take.
  std::vector<int> mate_;      ///< Over the open edges, or -1.
  // The search from one root, which leaves them as it found them: -1, the vertex itself and 0.
  std::vector<int> parent_;    ///< Of an odd vertex of the tree: the even one before it.
  std::vector<int> base_;      ///< Of the blossom that holds the vertex.
  std::vector<char> in_tree_;  ///< Whether the vertex is even in the tree, so that its edges are looked at.
  std::vector<char> in_blossom_;
  std::vector<char> on_path_;
  std::vector<int> tree_;  ///< The vertices that the tree has reached.
  std::vector<int> queue_;
  std::vector<int> path_;
};

}  // namespace skeinwalk
