/*
 * Holds what the flavours of nodes and edges share: an edge is listed at both ends by `attach`,
 * messages go out in the order of that list, and a joint marginal is turned into a conditional
 * table.
 */
#include "inference/JGNode.h"

#include "support/Check.h"

namespace skeinwalk {

void JGNode::initialize() {
  for (JGEdge* edge : edges) edge->initialize();
}

void JGNode::sendMessages(int count) {
  for (int i = 0; i < count; ++i) edges[i]->sendFrom(*this);
}

void JGNode::getCF(const Scope& cond, Variable* x, CPT& out) const {
  Function joint;
  getMarginal(unionOf(cond, {x}), joint);
  ensure(contains(joint.variables(), x), "!marg_vars.empty()");
  // Read back from the joint and not taken from `cond`, because `getMarginal` leaves out the
  // variables that the node does not hold.
  Scope given = differenceOf(joint.variables(), {x});
  out = CPT(std::move(joint), x, std::move(given));
}

void JGEdge::attach(Scope separator) {
  variables = std::move(separator);
  node1->edges.push_back(this);
  node2->edges.push_back(this);
}

JGNode& JGEdge::opposite(const JGNode& node) const {
  ensure(&node == node1 || &node == node2, "nodes[j]->edges()[k]->node2()->id()==nodes[j]->id()");
  return &node == node1 ? *node2 : *node1;
}

}  // namespace skeinwalk
