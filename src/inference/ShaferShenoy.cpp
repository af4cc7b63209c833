#include "inference/ShaferShenoy.h"

namespace skeinwalk {

void JGNodeLSS::initialize() {
  JGNode::initialize();
  log_functions.clear();
  log_functions.reserve(functions.size());
  for (const Function* function : functions) log_functions.emplace_back(*function);
}

JGNodeLSS::Factors JGNodeLSS::ownFactors() const {
  Factors factors;
  factors.reserve(log_functions.size() + edges.size());
  appendAddresses(log_functions, factors);
  return factors;
}

void JGNodeLSS::sendMessages(int count) {
  const std::span<JGEdge* const> all = edges;
  if (count > 0) sendAlongAll(all.first(count), withMessages(ownFactors(), all.subspan(count)));
}

/// `common` is what goes into the message of every target. Each half of the targets also needs what came from
/// the other half, so n messages take n log n products where sending them one by one takes n squared.
void JGNodeLSS::sendAlongAll(std::span<JGEdge* const> targets, Factors common) const {
  if (targets.size() == 1) {
    send(*targets[0], common);
    return;
  }
  LogFunction product;
  if (common.size() > 1) {
    product = LogFunction::multiply(common);
    common = {&product};
  }
  const auto front = targets.first(targets.size() / 2);
  const auto back = targets.subspan(front.size());
  sendAlongAll(front, withMessages(common, back));
  sendAlongAll(back, withMessages(common, front));
}

void JGNodeSS::initialize() {
  JGNode::initialize();
  restricted_functions.clear();
  restricted_functions.reserve(functions.size());
  for (const Function* function : functions) restricted_functions.emplace_back(*function).removeEvidence();
}

JGNodeSS::Factors JGNodeSS::ownFactors() const {
  Factors factors;
  factors.reserve(restricted_functions.size() + edges.size());
  appendAddresses(restricted_functions, factors);
  return factors;
}

}  // namespace skeinwalk
