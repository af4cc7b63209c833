#include "sat/cdcl/ExactlyOneGraph.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>

#include "support/Containers.h"

namespace skeinwalk {

/// The clauses that the facts leave open, one after the other.
class ExactlyOneGraph::OpenClauses {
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
      if ((*this)[i].size() == 2) pairs_.add((*this)[i][0], (*this)[i][1]);
    }
    pairs_.seal();
    return true;
  }

  int count() const { return isize(starts_) - 1; }
  std::span<const Lit> operator[](int i) const {
    return std::span<const Lit>(literals_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
  }

  std::size_t pairCount() const { return pairs_.size(); }
  /// Whether a clause says that the two are not both true.
  bool excludes(Lit a, Lit b) const { return pairs_.contains(~a, ~b); }

  /// Whether its literals exclude each other two by two. Of a | b and -a | -b, which say the same, the lesser
  /// is the constraint and the other its exclusion.
  bool isExactlyOne(int i) const {
    const std::span<const Lit> clause = (*this)[i];
    for (std::size_t a = 0; a < clause.size(); ++a) {
      for (std::size_t b = a + 1; b < clause.size(); ++b) {
        if (!excludes(clause[a], clause[b])) return false;
      }
    }
    return clause.size() > 2 || pairKey(clause[0], clause[1]) < pairKey(~clause[0], ~clause[1]);
  }

 private:
  std::vector<Lit> literals_;
  std::vector<int> starts_{0};
  LiteralPairs pairs_;  ///< Of the clauses of two literals.
};

namespace {

/// Classes of literal codes, joined by the exclusions between them.
class Classes {
 public:
  explicit Classes(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
  int find(int code) {
    while (parent_[code] != code) code = parent_[code] = parent_[parent_[code]];
    return code;
  }
  void join(int a, int b) { parent_[find(a)] = find(b); }

 private:
  std::vector<int> parent_;
};

/// The literals of the pairs, in the classes that the pairs join.
std::vector<std::vector<Lit>> connectedLiterals(std::vector<std::uint64_t>& pairs, std::size_t codes) {
  std::ranges::sort(pairs);
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  const auto ends = [](std::uint64_t key) {
    return std::array{static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffU)};
  };
  Classes classes(codes);
  for (const std::uint64_t key : pairs) classes.join(ends(key)[0], ends(key)[1]);
  std::vector<int> group_of(codes, -1);
  std::vector<bool> placed(codes);
  std::vector<std::vector<Lit>> groups;
  for (const std::uint64_t key : pairs) {
    for (const int code : ends(key)) {
      if (placed[code]) continue;
      placed[code] = true;
      int& group = group_of[classes.find(code)];
      if (group < 0) {
        group = isize(groups);
        groups.emplace_back();
      }
      groups[group].push_back(Lit::fromInt(code));
    }
  }
  return groups;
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
  graph.holders_.assign(2 * static_cast<std::size_t>(variable_count), {-1, -1});
  if (!graph.addConstraints(open) || graph.vertex_count_ == 0 || !graph.addEdges() ||
      !graph.leavesSomeChoice()) {
    return std::nullopt;
  }
  graph.holders_ = {};
  graph.index();
  return graph;
}

int ExactlyOneGraph::addVertex(Kind kind) {
  kinds_.push_back(kind);
  return vertex_count_++;
}

bool ExactlyOneGraph::hold(Lit literal, int vertex) {
  std::array<int, 2>& holders = holders_[literal.toInt()];
  if (holders[1] >= 0) return false;
  holders[holders[0] >= 0 ? 1 : 0] = vertex;
  return true;
}

bool ExactlyOneGraph::addConstraints(const OpenClauses& open) {
  const auto add = [&](std::span<const Lit> literals, Kind kind) {
    const int vertex = addVertex(kind);
    return std::ranges::all_of(literals, [&](Lit literal) { return hold(literal, vertex); });
  };
  std::vector<bool> is_exactly_one(open.count());
  for (int i = 0; i < open.count(); ++i) {
    is_exactly_one[i] = open.isExactlyOne(i);
    if (is_exactly_one[i] && !add(open[i], Kind::kExactlyOne)) return false;
  }
  const auto within_one = [&](Lit a, Lit b) {
    const std::array<int, 2>& of_b = holders_[b.toInt()];
    return std::ranges::any_of(holders_[a.toInt()], [&](int vertex) {
      return vertex >= 0 && kinds_[vertex] == Kind::kExactlyOne && (of_b[0] == vertex || of_b[1] == vertex);
    });
  };
  std::vector<std::uint64_t> exclusions;
  for (int i = 0; i < open.count(); ++i) {
    const std::span<const Lit> clause = open[i];
    if (is_exactly_one[i]) continue;
    if (clause.size() > 2) {
      if (!add(clause, Kind::kAtLeastOne)) return false;
    } else if (!within_one(~clause[0], ~clause[1])) {
      exclusions.push_back(pairKey(~clause[0], ~clause[1]));
    }
  }
  return addExclusionGroups(open, exclusions);
}

/// A clause of two literals that no exactly-one constraint explains says that their negations exclude each
/// other. Those negations must fall into groups in which every two exclude each other: at most one of a
/// group is true.
bool ExactlyOneGraph::addExclusionGroups(const OpenClauses& open, std::vector<std::uint64_t>& exclusions) {
  for (const std::vector<Lit>& members : connectedLiterals(exclusions, holders_.size())) {
    // Not a clique if it would need more exclusions than there are.
    if (members.size() * (members.size() - 1) / 2 > open.pairCount()) return false;
    for (std::size_t a = 0; a < members.size(); ++a) {
      for (std::size_t b = a + 1; b < members.size(); ++b) {
        if (!open.excludes(members[a], members[b])) return false;
      }
    }
    const int vertex = addVertex(Kind::kAtMostOne);
    if (!std::ranges::all_of(members, [&](Lit literal) { return hold(literal, vertex); })) return false;
  }
  return true;
}

bool ExactlyOneGraph::addEdges() {
  edge_of_.assign(holders_.size(), -1);
  const auto add_edge = [&](Lit literal, int from, int to) {
    edge_of_[literal.toInt()] = isize(edges_);
    edges_.push_back({{from, to}, literal});
    return from != to;
  };
  const auto count = [](const std::array<int, 2>& holders) {
    return static_cast<int>(holders[0] >= 0) + static_cast<int>(holders[1] >= 0);
  };
  for (int var = 0; var < isize(fact_of_); ++var) {
    const std::array<int, 2> positive = holders_[Lit(var).toInt()];
    const std::array<int, 2> negative = holders_[(~Lit(var)).toInt()];
    const int in_positive = count(positive);
    const int in_negative = count(negative);
    if (in_positive + in_negative == 0) continue;
    mentioned_.push_back(var);
    bool fits = true;
    if (in_positive == 1 && in_negative == 1) {
      const int own = addVertex(Kind::kOwnVariable);
      fits = add_edge(Lit(var), positive[0], own) && add_edge(~Lit(var), negative[0], own);
    } else if (in_positive + in_negative == 2 && in_positive != 1) {
      const Lit literal(var, in_positive == 0);
      const std::array<int, 2>& holders = in_positive == 0 ? negative : positive;
      fits = add_edge(literal, holders[0], holders[1]);
    } else if (in_positive + in_negative == 1) {
      // A literal of one constraint whose negation occurs nowhere: true or false, it harms no other clause.
      const Lit literal(var, in_positive == 0);
      fits = add_edge(literal, (in_positive == 0 ? negative : positive)[0], addVertex(Kind::kSpare));
    } else {
      fits = false;
    }
    if (!fits) return false;
  }
  return true;
}

/// At least one of a clause is true in a model; taking only one of them keeps the model's other clauses only
/// where the others lead to vertices that may stay uncovered.
bool ExactlyOneGraph::leavesSomeChoice() const {
  const auto optional = [&](int vertex) {
    return kinds_[vertex] == Kind::kAtMostOne || kinds_[vertex] == Kind::kSpare;
  };
  return std::ranges::all_of(edges_, [&](const Edge& edge) {
    const auto [from, to] = edge.ends;
    return (kinds_[from] != Kind::kAtLeastOne || optional(to)) &&
           (kinds_[to] != Kind::kAtLeastOne || optional(from));
  });
}

/// A vertex that may stay uncovered gets a twin in a copy of the graph, joined to it by an edge of its own:
/// the doubled graph has a perfect matching exactly when the graph has a matching that covers the others.
void ExactlyOneGraph::index() {
  for (int vertex = 0; vertex < vertex_count_; ++vertex) {
    if (kinds_[vertex] == Kind::kAtMostOne || kinds_[vertex] == Kind::kSpare) optional_.push_back(vertex);
  }
  const int copies = optional_.empty() ? 1 : 2;
  search_vertex_count_ = copies * vertex_count_;
  std::vector<std::array<int, 2>> ends;
  for (int copy = 0; copy < copies; ++copy) {
    for (const Edge& edge : edges_) {
      ends.push_back({edge.ends[0] + copy * vertex_count_, edge.ends[1] + copy * vertex_count_});
    }
  }
  for (const int vertex : optional_) ends.push_back({vertex, vertex + vertex_count_});
  first_incidence_.assign(search_vertex_count_ + 1, 0);
  for (const auto& [from, to] : ends) {
    ++first_incidence_[from];
    ++first_incidence_[to];
  }
  std::partial_sum(first_incidence_.begin(), first_incidence_.end(), first_incidence_.begin());
  incidences_.resize(first_incidence_.back());
  for (int edge = 0; edge < isize(ends); ++edge) {
    const auto [from, to] = ends[edge];
    incidences_[--first_incidence_[from]] = {edge, to};
    incidences_[--first_incidence_[to]] = {edge, from};
  }
  parent_.assign(search_vertex_count_, -1);
  base_.resize(search_vertex_count_);
  std::iota(base_.begin(), base_.end(), 0);
  in_tree_.assign(search_vertex_count_, 0);
  in_blossom_.assign(search_vertex_count_, 0);
  on_path_.assign(search_vertex_count_, 0);
}

bool ExactlyOneGraph::extends(std::span<const Lit> assumed, std::span<const std::uint64_t> hint,
                              std::vector<Lit>& changes) {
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
      !matchTheRest(hint)) {
    return false;
  }
  changes.clear();
  const auto differs = [&](Lit literal) { return !hintHas(hint, literal); };
  std::ranges::copy_if(facts_, std::back_inserter(changes), differs);
  for (const int var : mentioned_) {
    const int edge = edgeOf(Lit(var)) >= 0 ? edgeOf(Lit(var)) : edgeOf(~Lit(var));
    const Lit literal = state_[edge] == EdgeState::kTaken ? edges_[edge].literal : ~edges_[edge].literal;
    if (differs(literal)) changes.push_back(literal);
  }
  return true;
}

bool ExactlyOneGraph::assume(Lit literal) {
  if (const lbool fact = fact_of_[literal.var()]; fact != l_Undef) return (fact ^ literal.sign()) == l_True;
  if (const int edge = edgeOf(literal); edge >= 0) {
    if (state_[edge] == EdgeState::kLeft) return false;
    if (state_[edge] == EdgeState::kOpen) {
      state_[edge] = EdgeState::kTaken;
      // Of a clause that one be true, several may be.
      for (const int end : edges_[edge].ends) {
        if (covered_[end] != 0 && kinds_[end] != Kind::kAtLeastOne) return false;
        covered_[end] = 1;
      }
    }
  }
  if (const int edge = edgeOf(~literal); edge >= 0) {
    if (state_[edge] == EdgeState::kTaken) return false;
    state_[edge] = EdgeState::kLeft;
  }
  return true;
}

bool ExactlyOneGraph::matchTheRest(std::span<const std::uint64_t> hint) {
  mate_.assign(search_vertex_count_, -1);
  const int copies = search_vertex_count_ / vertex_count_;
  for (int edge = 0; edge < isize(edges_); ++edge) {
    const auto [from, to] = edges_[edge].ends;
    if (!isOpen(edge) || mate_[from] >= 0 || mate_[to] >= 0 || !hintHas(hint, edges_[edge].literal)) continue;
    for (int copy = 0; copy < copies; ++copy) {
      mate_[from + copy * vertex_count_] = to + copy * vertex_count_;
      mate_[to + copy * vertex_count_] = from + copy * vertex_count_;
    }
  }
  for (const int vertex : optional_) {
    if (covered_[vertex] != 0 || mate_[vertex] >= 0) continue;
    mate_[vertex] = vertex + vertex_count_;
    mate_[vertex + vertex_count_] = vertex;
  }
  // Without a path that augments the matching from a vertex, no perfect matching exists: with one, the two
  // matchings would differ along such a path.
  for (int vertex = 0; vertex < search_vertex_count_; ++vertex) {
    if (covered_[vertex % vertex_count_] == 0 && mate_[vertex] < 0 && !augmentFrom(vertex)) return false;
  }
  // The matching of the first copy covers every vertex that must be covered.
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
      if (!isOpenInSearch(edge) || base_[vertex] == base_[other] || mate_[vertex] == other) continue;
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
