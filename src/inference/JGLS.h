#pragma once

#include "inference/JGNode.h"

// The belief-update scheme: each node keeps one table, from which a message's predecessor is divided out and
// into which the new message is multiplied.

namespace skeinwalk {

class JGNodeLS final : public JGNode {
 public:
  void initialize() override;
  void updateVariables() override { variables = belief.variables(); }
  void getMarginal(const Scope& vars, Function& out) const override { belief.marginalize(vars, out); }
  void getCF(const Scope& cond, Variable* x, CPT& out) const override;

  Function belief;
};

class JGEdgeLS final : public MessageEdge<Function> {
 public:
  JGEdgeLS(JGNodeLS* first, JGNodeLS* second) : MessageEdge(first, second) {}

  /// A message of nothing but zeros ends the process: the model has no consistent assignment.
  void sendFrom(JGNode& sender) override;
};

}  // namespace skeinwalk
