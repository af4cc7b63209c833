#pragma once

#include <deque>
#include <vector>

#include "andor/PseudoTree.h"

namespace skeinwalk {

/// An OR node: one variable, under one assignment of its ancestors.
struct AOTreeNode {
  /// One value that the samples took here.
  struct Branch {
    int value;
    LogDouble weight;  ///< P / Q, as it was when the value first came.
    int first_child;   ///< The nodes below, one per child in the pseudo tree, start at this index.
    long number = 0;
  };

  const PseudoTreeNode* clone_node;
  std::vector<Branch> branches;
  LogDouble estimate;
};

/// Gathers complete samples along a pseudo tree. Independent subtrees are averaged separately, so the
/// estimate in effect combines every sample's part in one of them with every sample's part in the others.
class AOTree {
 public:
  /// `order` is the pseudo tree's: the *reverse* of the elimination order that the join graph and the
  /// proposals take. Every function must have a variable. The pseudo tree and the model must outlive this
  /// tree.
  AOTree(const PseudoTree& tree, const GM& gm, const std::vector<int>& order);

  /// The product, at the current values, of the functions whose deepest variable is `var`.
  Double getP(int var) const { return logP(var).toDouble(); }

  /// Adds the current values of all variables. `Q` holds, by variable id, the probability that each was drawn
  /// with.
  void addAssignment(const std::vector<Double>& Q);

  /// The estimate of the sum, without the model's factor; zero before the first assignment.
  Double computeWeight();

  LogDouble log_pe = LogDouble::zero();  ///< The last `computeWeight`, free of the limits of `Double`.

 private:
  LogDouble logP(int var) const;
  AOTreeNode::Branch& branchTaken(AOTreeNode& node, const std::vector<Double>& Q);
  LogDouble estimateOf(const AOTreeNode& node) const;

  std::vector<std::vector<const Function*>> assigned_functions_;
  std::deque<AOTreeNode> nodes_;  ///< The root first, and every node before its children.
};

}  // namespace skeinwalk
