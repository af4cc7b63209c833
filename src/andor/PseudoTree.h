#pragma once

#include <ostream>
#include <vector>

#include "model/GM.h"
#include "model/Graph.h"

namespace skeinwalk {

struct PseudoTreeNode {
  Variable* variable = nullptr;
  std::vector<const PseudoTreeNode*> children;  ///< By their position in the order.
};

/// A rooted tree over the variables in which every edge of the model's graph joins a node to one of its
/// ancestors. Given its ancestors' values, a subtree is therefore independent of the rest.
class PseudoTree {
 public:
  /// The first variable of `order` becomes the root, so this is the *reverse* of the elimination order that
  /// the join graph and the proposals take. Parts of the graph that the root does not reach hang below it
  /// too.
  PseudoTree(const GM& gm, const Graph& graph, const std::vector<int>& order);
  PseudoTree(const PseudoTree&) = delete;
  PseudoTree& operator=(const PseudoTree&) = delete;

  /// For each variable, those on the path from the root to its parent, sorted by id.
  void generateAncestors(const GM& gm, std::vector<Scope>& ancestors) const;
  /// Writes each variable with its number of children, and to standard error the height, counted in edges.
  void print(std::ostream& out) const;

  const PseudoTreeNode* root = nullptr;  ///< Null for a model without variables.

 private:
  /// Calls `visit(node, depth)` in preorder, the last child first.
  template <class Visit>
  void walk(Visit visit) const;

  std::vector<PseudoTreeNode> nodes_;  ///< By variable id.
};

}  // namespace skeinwalk
