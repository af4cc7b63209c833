#pragma once

#include <deque>
#include <vector>

#include "inference/ShaferShenoy.h"
#include "model/GM.h"

namespace skeinwalk {

/// A join tree over the clusters of an elimination order, for the exact marginals of all variables at once.
class JT {
 public:
  /// The functions must outlive the tree. Cluster k, if there is one, belongs to position k of the order; the
  /// positions past the last cluster are roots.
  JT(const Scope& variables, const std::vector<Function*>& functions, const Clusters& clusters,
     const std::vector<int>& order);
  JT(const JT&) = delete;
  JT& operator=(const JT&) = delete;

  /// Fills `marginals` under the current assignment; may be called again after that has changed.
  void propagate();

  /// By variable id. That of an assigned variable is a constant; that of one in no function is uniform.
  std::vector<Function> marginals;

 private:
  Scope variables_;
  std::vector<int> order_;
  SendWorkspace workspace_;
  std::vector<JGNodeLSS> nodes_;  ///< One per position of the order. Its edge to its parent is its last.
  std::deque<JGEdgeLSS> edges_;   ///< From the child to the parent, the earliest child first.
};

}  // namespace skeinwalk
