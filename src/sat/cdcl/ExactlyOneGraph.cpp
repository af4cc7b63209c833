#include "sat/cdcl/ExactlyOneGraph.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "support/Containers.h"

namespace skeinwalk {
namespace {

std::uint64_t pairKey(Lit a, Lit b) {
  const auto low = static_cast<std::uint64_t>(std::min(a.toInt(), b.toInt()));
  const auto high = static_cast<std::uint64_t>(std::max(a.toInt(), b.toInt()));
  return low << 32 | high;
}

/// The clauses that the facts leave open, one after the other.
class OpenClauses {
 public:
  /// False when a clause is left with fewer than two literals.
  bool gather(std::span<const std::span<const Lit>> clauses, const std::vector<lbool>& fact_of) {
    const auto value = [&](Lit literal) { return fact_of[literal.var()] ^ literal.sign(); };
    for (const std::span<const Lit> clause : clauses) {
      if (std::ranges::any_of(clause, [&](Lit literal) { return value(literal) == l_True; })) continue;
      for (const Lit literal : clause) {
        if (value(literal) == l_Undef) literals_.push_back(literal);
      }
      if (isize(literals_) - starts_.back() < 2) return false;
      starts_.push_back(isize(literals_));
    }
    for (int i = 0; i < count(); ++i) {
      if ((*this)[i].size() == 2) pairs_.push_back(pairKey((*this)[i][0], (*this)[i][1]));
    }
    std::ranges::sort(pairs_);
    return true;
  }

  int count() const { return isize(starts_) - 1; }
  std::span<const Lit> operator[](int i) const {
    return std::span<const Lit>(literals_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
  }

  /// Whether its literals exclude each other two by two. Of a | b and -a | -b, which say the same, the lesser
  /// is the constraint and the other its exclusion.
  bool isConstraint(int i) const {
    const std::span<const Lit> clause = (*this)[i];
    for (std::size_t a = 0; a < clause.size(); ++a) {
      for (std::size_t b = a + 1; b < clause.size(); ++b) {
        if (!std::ranges::binary_search(pairs_, pairKey(~clause[a], ~clause[b]))) return false;
      }
    }
    return clause.size() > 2 || pairKey(clause[0], clause[1]) < pairKey(~clause[0], ~clause[1]);
  }

 private:
  std::vector<Lit> literals_;
  std::vector<int> starts_{0};
  std::vector<std::uint64_t> pairs_;  ///< Of the clauses of two literals.
};

/// Per literal, the two constraints that may hold it, or -1.
using Holders = std::vector<std::array<int, 2>>;

int holderCount(const std::array<int, 2>& holders) {
  return static_cast<int>(holders[0] >= 0) + static_cast<int>(holders[1] >= 0);
}

/// Numbers the constraints among the clauses and gives each literal its holders; -1 when a literal is in
/// three, or some clause is neither a constraint nor an exclusion within one.
int numberConstraints(const OpenClauses& open, Holders& holders) {
  std::vector<bool> is_constraint(open.count());
  int constraints = 0;
  for (int i = 0; i < open.count(); ++i) {
    if (!open.isConstraint(i)) continue;
    is_constraint[i] = true;
    for (const Lit literal : open[i]) {
      std::array<int, 2>& of_literal = holders[literal.toInt()];
      if (of_literal[1] >= 0) return -1;
      of_literal[of_literal[0] >= 0 ? 1 : 0] = constraints;
    }
    ++constraints;
  }
  const auto excludes_within_one = [&](std::span<const Lit> clause) {
    const std::array<int, 2>& second = holders[(~clause[1]).toInt()];
    return clause.size() == 2 && std::ranges::any_of(holders[(~clause[0]).toInt()], [&](int constraint) {
             return constraint >= 0 && (second[0] == constraint || second[1] == constraint);
           });
  };
  for (int i = 0; i < open.count(); ++i) {
    if (!is_constraint[i] && !excludes_within_one(open[i])) return -1;
  }
  return constraints;
}

}  // namespace

std::optional<ExactlyOneGraph> ExactlyOneGraph::of(int variable_count,
                                                   std::span<const std::span<const Lit>> clauses,
                                                   std::span<const Lit> facts) {
  ExactlyOneGraph graph;
  graph.fact_of_.assign(variable_count, l_Undef);
  graph.assumed_.assign(variable_count, l_Undef);
  for (const Lit fact : facts) graph.fact_of_[fact.var()] = lbool(!fact.sign());
  graph.facts_.assign(facts.begin(), facts.end());
  OpenClauses open;
  if (!open.gather(clauses, graph.fact_of_)) return std::nullopt;
  Holders holders(2 * static_cast<std::size_t>(variable_count), {-1, -1});
  graph.vertex_count_ = numberConstraints(open, holders);
  if (graph.vertex_count_ <= 0 || !graph.addEdges(holders)) return std::nullopt;
  graph.index();
  return graph;
}

bool ExactlyOneGraph::addEdges(const std::vector<std::array<int, 2>>& holders) {
  edge_of_.assign(holders.size(), -1);
  const auto add_edge = [&](Lit literal, int from, int to) {
    edge_of_[literal.toInt()] = isize(edges_);
    edges_.push_back({{from, to}, literal});
  };
  for (int var = 0; var < isize(fact_of_); ++var) {
    const std::array<int, 2> positive = holders[Lit(var).toInt()];
    const std::array<int, 2> negative = holders[(~Lit(var)).toInt()];
    const int in_positive = holderCount(positive);
    const int in_negative = holderCount(negative);
    if (in_positive + in_negative == 0) continue;
    mentioned_.push_back(var);
    if (in_positive == 1 && in_negative == 1) {
      const int own = vertex_count_++;
      add_edge(Lit(var), positive[0], own);
      add_edge(~Lit(var), negative[0], own);
    } else if (in_negative == 0 && in_positive == 2) {
      add_edge(Lit(var), positive[0], positive[1]);
    } else if (in_positive == 0 && in_negative == 2) {
      add_edge(~Lit(var), negative[0], negative[1]);
    } else {
      return false;
    }
  }
  return true;
}

void ExactlyOneGraph::index() {
  first_incidence_.assign(vertex_count_ + 1, 0);
  for (const Edge& edge : edges_) {
    for (const int end : edge.ends) ++first_incidence_[end];
  }
  std::partial_sum(first_incidence_.begin(), first_incidence_.end(), first_incidence_.begin());
  incidences_.resize(first_incidence_.back());
  for (int edge = 0; edge < isize(edges_); ++edge) {
    const auto [from, to] = edges_[edge].ends;
    incidences_[--first_incidence_[from]] = {edge, to};
    incidences_[--first_incidence_[to]] = {edge, from};
  }
  parent_.assign(vertex_count_, -1);
  base_.resize(vertex_count_);
  std::iota(base_.begin(), base_.end(), 0);
  in_tree_.assign(vertex_count_, 0);
  in_blossom_.assign(vertex_count_, 0);
  on_path_.assign(vertex_count_, 0);
}

bool ExactlyOneGraph::extends(std::span<const Lit> assumed, const std::function<bool(Lit)>& hinted,
                              std::vector<Lit>& model) {
  state_.assign(edges_.size(), EdgeState::kOpen);
  covered_.assign(vertex_count_, 0);
  // A variable of no clause may be assumed both ways too.
  const bool consistent = std::ranges::all_of(assumed, [&](Lit literal) {
    lbool& value = assumed_[literal.var()];
    const bool clashes = value == lbool(literal.sign());
    value = lbool(!literal.sign());
    return !clashes;
  });
  for (const Lit literal : assumed) assumed_[literal.var()] = l_Undef;
  if (!consistent || !std::ranges::all_of(assumed, [&](Lit literal) { return assume(literal); }) ||
      !matchTheRest(hinted)) {
    return false;
  }
  model = facts_;
  for (const int var : mentioned_) {
    const int edge = edgeOf(Lit(var)) >= 0 ? edgeOf(Lit(var)) : edgeOf(~Lit(var));
    const Lit literal = edges_[edge].literal;
    model.push_back(state_[edge] == EdgeState::kTaken ? literal : ~literal);
  }
  return true;
}

bool ExactlyOneGraph::assume(Lit literal) {
  if (const lbool fact = fact_of_[literal.var()]; fact != l_Undef) return (fact ^ literal.sign()) == l_True;
  if (const int edge = edgeOf(literal); edge >= 0) {
    if (state_[edge] == EdgeState::kLeft) return false;
    if (state_[edge] == EdgeState::kOpen) {
      state_[edge] = EdgeState::kTaken;
      for (const int end : edges_[edge].ends) {
        if (covered_[end]++ != 0) return false;
      }
    }
  }
  if (const int edge = edgeOf(~literal); edge >= 0) {
    if (state_[edge] == EdgeState::kTaken) return false;
    state_[edge] = EdgeState::kLeft;
  }
  return true;
}

bool ExactlyOneGraph::matchTheRest(const std::function<bool(Lit)>& hinted) {
  mate_.assign(vertex_count_, -1);
  for (int edge = 0; edge < isize(edges_); ++edge) {
    const auto [from, to] = edges_[edge].ends;
    if (isOpen(edge) && mate_[from] < 0 && mate_[to] < 0 && hinted(edges_[edge].literal)) {
      mate_[from] = to;
      mate_[to] = from;
    }
  }
  // Without a path that augments the matching from a vertex, no perfect matching exists: with one, the two
  // matchings would differ along such a path.
  for (int vertex = 0; vertex < vertex_count_; ++vertex) {
    if (covered_[vertex] == 0 && mate_[vertex] < 0 && !augmentFrom(vertex)) return false;
  }
  for (int edge = 0; edge < isize(edges_); ++edge) {
    const auto [from, to] = edges_[edge].ends;
    // Of edges that join the same two vertices, the first is taken.
    if (!isOpen(edge) || mate_[from] != to) continue;
    state_[edge] = EdgeState::kTaken;
    covered_[from] = covered_[to] = 1;
  }
  return true;
}

/// Edmonds' search: a tree of alternating paths grows from the root, breadth first, and an odd cycle, a
/// blossom, shrinks to its base, from which both of its sides lead on. Only the vertices that the tree
/// reaches are touched, and they are reset at the end.
bool ExactlyOneGraph::augmentFrom(int root) {
  tree_.assign(1, root);
  in_tree_[root] = 1;
  queue_.assign(1, root);
  bool augmented = false;
  for (std::size_t next = 0; next < queue_.size() && !augmented; ++next) {
    const int vertex = queue_[next];
    for (int at = first_incidence_[vertex]; at < first_incidence_[vertex + 1]; ++at) {
      const auto [edge, other] = incidences_[at];
      if (!isOpen(edge) || base_[vertex] == base_[other] || mate_[vertex] == other) continue;
      if (other == root || (mate_[other] >= 0 && parent_[mate_[other]] >= 0)) {
        shrinkBlossom(vertex, other);
      } else if (parent_[other] < 0) {
        parent_[other] = vertex;
        tree_.push_back(other);
        if (mate_[other] < 0) {
          flipPathTo(other);
          augmented = true;
          break;
        }
        in_tree_[mate_[other]] = 1;
        tree_.push_back(mate_[other]);
        queue_.push_back(mate_[other]);
      }
    }
  }
  for (const int touched : tree_) {
    parent_[touched] = -1;
    base_[touched] = touched;
    in_tree_[touched] = 0;
  }
  return augmented;
}

/// Swaps the matched and unmatched edges along the tree's path from the root to `end`.
void ExactlyOneGraph::flipPathTo(int end) {
  while (end >= 0) {
    const int before = parent_[end];
    const int further = mate_[before];
    mate_[end] = before;
    mate_[before] = end;
    end = further;
  }
}

void ExactlyOneGraph::shrinkBlossom(int vertex, int other) {
  const int common = commonBase(vertex, other);
  markPath(vertex, common, other);
  markPath(other, common, vertex);
  // A blossom's vertices are all in the tree.
  for (const int member : tree_) {
    if (in_blossom_[base_[member]] == 0) continue;
    base_[member] = common;
    if (in_tree_[member] == 0) {
      in_tree_[member] = 1;
      queue_.push_back(member);
    }
  }
  for (const int member : tree_) in_blossom_[member] = 0;
}

/// The base nearest to both on their way to the root.
int ExactlyOneGraph::commonBase(int a, int b) {
  path_.clear();
  for (;;) {
    a = base_[a];
    on_path_[a] = 1;
    path_.push_back(a);
    if (mate_[a] < 0) break;
    a = parent_[mate_[a]];
  }
  for (;;) {
    b = base_[b];
    if (on_path_[b] != 0) break;
    b = parent_[mate_[b]];
  }
  for (const int on : path_) on_path_[on] = 0;
  return b;
}

/// Marks the blossom's bases from `vertex` down to `common`, and points their path the other way round it.
void ExactlyOneGraph::markPath(int vertex, int common, int child) {
  while (base_[vertex] != common) {
    in_blossom_[base_[vertex]] = in_blossom_[base_[mate_[vertex]]] = 1;
    parent_[vertex] = child;
    child = mate_[vertex];
    vertex = parent_[mate_[vertex]];
  }
}

}  // namespace skeinwalk
