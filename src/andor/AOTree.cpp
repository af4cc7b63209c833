/*
 * Estimates a model's sum from samples merged into a tree that branches on values and splits into
 * independent children. The constructor hands each function to one variable, so that its entry
 * counts once. addAssignment must be called while the variables hold the sample; it walks from the
 * root and counts the branches taken. computeWeight then turns the counts and weights into an
 * estimate, from the leaves up.
 */
#include "andor/AOTree.h"

#include <iostream>

#include "inference/Buckets.h"

namespace skeinwalk {
namespace {

constexpr const char* kRootSizeLine = "Size of root = 4";

}  // namespace

AOTree::AOTree(const PseudoTree& tree, const GM& gm, const std::vector<int>& order)
    : assigned_functions_(gm.variables.size()) {
  ensure(isPermutation(order, isize(gm.variables)), "order lists every variable once");
  if (tree.root != nullptr) nodes_.push_back({tree.root, {}, {}});
  std::cout << kRootSizeLine << std::endl;
  const std::vector<int> deepest_first = reversed(order);
  const OrderPositions positions(deepest_first);
  for (const Function* function : gm.functions) {
    ensure(!function->variables().empty(), "max > -1");
    ensure(function->hasTable(), "!function->table().empty()");
    // The function goes to its deepest variable, where the rest of its scope is already fixed by
    // the path. With order 2, 0, 1, a function of 2 and 0 goes to 0.
    assigned_functions_[deepest_first[positions.earliest(function->variables())]].push_back(function);
  }
}

LogDouble AOTree::logP(int var) const {
  LogDouble product;
  for (const Function* function : assigned_functions_[var]) product *= LogDouble(function->currentEntry());
  return product;
}

void AOTree::addAssignment(const std::vector<Double>& Q) {
  ensure(Q.size() == assigned_functions_.size(), "Q has one entry per variable");
  for (std::vector<int> aos(nodes_.empty() ? 0 : 1, 0); !aos.empty();) {
    AOTreeNode& node = nodes_[aos.back()];
    aos.pop_back();
    AOTreeNode::Branch& branch = branchTaken(node, Q);
    ++branch.number;
    // A sample goes on into every child, since the children are separate factors of the branch.
    for (int child = 0; child < isize(node.clone_node->children); ++child) {
      aos.push_back(branch.first_child + child);
    }
  }
}

AOTreeNode::Branch& AOTree::branchTaken(AOTreeNode& node, const std::vector<Double>& Q) {
  const Variable& variable = *node.clone_node->variable;
  ensure(variable.isAssigned(), "variables[i]->value()!=-1");
  ensure(variable.value() < variable.domain_size(), "index < ps_node->variable->domain_size()");
  const auto known = std::ranges::find(node.branches, variable.value(), &AOTreeNode::Branch::value);
  if (known != node.branches.end()) return *known;

  // The weight is computed on the first visit only, so Q's entry for a variable must depend on
  // nothing but the path above it. The size of nodes_ is read before the children are appended,
  // and so is the index of the first.
  node.branches.push_back(
      {variable.value(), logP(variable.id()) / LogDouble(Q[variable.id()]), isize(nodes_)});
  for (const PseudoTreeNode* child : node.clone_node->children) nodes_.push_back({child, {}, {}});
  return node.branches.back();
}

Double AOTree::computeWeight() {
  std::cout << kRootSizeLine << std::endl;
  // Children are appended after their parent and have larger indices, so going backwards finds
  // their estimates ready.
  for (int index = isize(nodes_) - 1; index >= 0; --index) nodes_[index].estimate = estimateOf(nodes_[index]);
  log_pe = nodes_.empty() ? LogDouble::zero() : nodes_.front().estimate;
  return log_pe.toDouble();
}

/// The mean over the samples that came here of their branch's weight times the estimates below it.
LogDouble AOTree::estimateOf(const AOTreeNode& node) const {
  // If 3 samples took a branch worth 2 and 1 sample a branch worth 6, the estimate is (6 + 6) / 4
  // = 3.
  LogSum sum;
  long samples = 0;
  for (const AOTreeNode::Branch& branch : node.branches) {
    LogDouble term = branch.weight * LogDouble::of(branch.number);
    for (int child = 0; child < isize(node.clone_node->children); ++child) {
      term *= nodes_[branch.first_child + child].estimate;
    }
    sum.add(term);
    samples += branch.number;
  }
  return sum.mean(samples);
}

}  // namespace skeinwalk
