#pragma once

#include <functional>
#include <vector>

#include "model/EliminationGraph.h"
#include "model/GM.h"

namespace skeinwalk {

/// An elimination order in the making, over the graph in which variables that share a function are adjacent.
class Ordering {
 public:
  /// Given the number of tied candidates, gives the rank by index of the one to take.
  using TieBreak = std::function<int(int ties)>;
  static int lowestIndex(int /*ties*/) { return 0; }

  /// The variables of `left_out` count as having no neighbours. Once `deadline` has passed, the greedy
  /// orderings stop, and leave `order` short.
  Ordering(const Scope& variables, const std::vector<Function*>& functions,
           const std::vector<int>& left_out = {}, const Deadline& deadline = {});

  void eliminate(int var);
  void eliminateAlong(const std::vector<int>& given);
  /// By least fill, weighted by domain sizes. When the least is zero, all that have it go, in index order.
  void eliminateByMinFill(const TieBreak& choose);
  void eliminateByMinDegree(const TieBreak& choose);

  bool complete() const { return order.size() == domain_sizes_.size(); }
  /// Whether the deadline cut the graph short.
  bool interrupted() const;

  std::vector<int> order;
  Clusters clusters;
  double estimate = 0;  ///< The total size of the clusters' tables.
  int width = 0;        ///< The number of variables in the largest cluster.

 private:
  std::vector<int> domain_sizes_;
  EliminationGraph graph_;
};

}  // namespace skeinwalk
