/*
 * Builds a tree with one node per position of an elimination order and gets all marginals from two
 * passes: messages first go from children to parents, then from the last position back to the
 * first. A function goes to the node of its earliest variable, and a cluster is linked to the
 * earliest of its other variables. A parent therefore comes later in the order than its child, and
 * both passes rely on that.
 */
#include "inference/JT.h"

#include "inference/Buckets.h"

namespace skeinwalk {

JT::JT(const Scope& variables, const std::vector<Function*>& functions, const Clusters& clusters,
       const std::vector<int>& order)
    : variables_(variables), order_(order) {
  nodes_.reserve(order.size());
  // All nodes exist before the first edge takes a node's address, and the vector must not grow
  // after that.
  for (std::size_t i = 0; i < order.size(); ++i) nodes_.emplace_back(workspace_);
  ensure(order.size() == variables.size() && clusters.size() <= order.size(),
         "no more clusters than positions");
  const OrderPositions positions(order);
  for (Function* function : functions) {
    if (!function->variables().empty()) {
      nodes_[positions.earliest(function->variables())].addFunction(*function);
    }
  }
  for (int position = 0; position < isize(clusters); ++position) {
    std::vector<int> others = clusters[position];
    ensure(std::erase(others, order[position]) == 1, "curr_cluster.find(order[i])!=curr_cluster.end()");
    if (others.empty()) continue;
    const int parent = positions.earliest(variablesAt(variables, others));
    ensure(parent > position, "a cluster holds only later variables");
    // Without a cluster of its own, the parent takes all that the child's holds beside the child.
    if (parent < isize(clusters)) do_set_intersection(others, clusters[parent], others);
    // Children have earlier positions than their parent, so a node's edges from its children are
    // attached before the edge to its own parent.
    edges_.emplace_back(&nodes_[position], &nodes_[parent]).attach(variablesAt(variables, others));
  }
}

void JT::propagate() {
  for (JGNodeLSS& node : nodes_) node.initialize();
  for (JGEdgeLSS& edge : edges_) edge.sendMessage1to2();
  marginals.resize(variables_.size());
  for (int position = isize(nodes_) - 1; position >= 0; --position) {
    JGNodeLSS& node = nodes_[position];
    // A root's last edge, if it has one, comes from a child, so there the node is `node2`. The
    // parent's edge is left out of the count because its upward message went out in the first
    // pass.
    const bool has_parent = !node.edges.empty() && node.edges.back()->node1 == &node;
    node.sendMessages(isize(node.edges) - (has_parent ? 1 : 0));

    Variable* variable = variables_[order_[position]];
    Function& marginal = marginals[order_[position]];
    if (variable->isAssigned()) {
      marginal = Function({}, Double(1));
      continue;
    }
    node.getMarginal({variable}, marginal);
    if (marginal.variables().empty()) marginal = Function::uniform(variable);
  }
  for (JGNodeLSS& node : nodes_) node.endSweeps();
  workspace_ = {};
}

}  // namespace skeinwalk
