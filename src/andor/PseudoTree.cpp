/*
 * Turns an order of the variables into a rooted tree and walks it. The constructor renumbers the
 * graph by position, takes the parents from `parentsByRemoval` and links the nodes; both public
 * methods then go through the private `walk`. The links point into `nodes_`, so that vector must
 * not be resized afterwards.
 */
#include "andor/PseudoTree.h"

#include <iostream>

#include "andor/WorkingGraph.h"
#include "support/Check.h"

namespace skeinwalk {

PseudoTree::PseudoTree(const GM& gm, const Graph& graph, const std::vector<int>& order)
    : nodes_(gm.variables.size()) {
  ensure(isPermutation(order, isize(gm.variables)), "order lists every variable once");
  for (Variable* variable : gm.variables) nodes_[variable->id()].variable = variable;
  const WorkingGraph working = workingGraph(graph, order);
  const std::vector<int> parents = parentsByRemoval(working);
  for (int position = 1; position < isize(order); ++position) {
    // A parent's position is lower than its child's, so no cycle can arise, and the rising loop
    // leaves siblings sorted by position.
    nodes_[order[parents[position]]].children.push_back(&nodes_[order[position]]);
  }
  if (const int first = getFirstVertex(working); first != -1) root = &nodes_[first];
}

template <class Visit>
void PseudoTree::walk(Visit visit) const {
  // An explicit stack, so that a long chain of variables cannot exhaust the call stack.
  std::vector<std::pair<const PseudoTreeNode*, int>> pending;
  if (root != nullptr) pending.emplace_back(root, 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    visit(*node, depth);
    for (const PseudoTreeNode* child : node->children) pending.emplace_back(child, depth + 1);
  }
}

void PseudoTree::generateAncestors(const GM& gm, std::vector<Scope>& ancestors) const {
  ensure(gm.variables.size() == nodes_.size(), "the tree was built over this model");
  ancestors.assign(nodes_.size(), {});
  walk([&](const PseudoTreeNode& node, int /*depth*/) {
    // A parent is visited before its children, so its own set is complete when they extend it; the
    // root's stays empty.
    for (const PseudoTreeNode* child : node.children) {
      ancestors[child->variable->id()] = unionOf(ancestors[node.variable->id()], {node.variable});
    }
  });
}

void PseudoTree::print(std::ostream& out) const {
  int height = 0;
  walk([&](const PseudoTreeNode& node, int depth) {
    out << node.variable->id() << ' ' << node.children.size() << std::endl;
    height = std::max(height, depth);
  });
  std::cerr << "Height of Tree = " << height << std::endl;
}

}  // namespace skeinwalk
