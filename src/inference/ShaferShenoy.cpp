#include "inference/ShaferShenoy.h"

namespace skeinwalk {
namespace {

/// Whether the function's log-space copy is its whole table.
bool copiesWhole(const Function& function) {
  return function.hasTable() && std::ranges::none_of(function.variables(), &Variable::isAssigned);
}

}  // namespace

void JGNodeLSS::initialize() {
  JGNode::initialize();
  log_functions.clear();
  log_functions.reserve(functions.size());
  for (const Function* function : functions) {
    if (step_copies_ != nullptr && copiesWhole(*function)) {
      log_functions.emplace_back();
    } else {
      log_functions.emplace_back(*function);
    }
  }
}

JGNodeLSS::Factors JGNodeLSS::ownFactors() const {
  const auto made =
      std::ranges::count_if(log_functions, [](const std::optional<LogFunction>& copy) { return !copy; });
  // Made large enough before any address is taken.
  if (made > 0 && std::ssize(*step_copies_) < made) step_copies_->resize(made);
  Factors factors;
  factors.reserve(log_functions.size() + edges.size());
  for (int i = 0, next_copy = 0; i < isize(log_functions); ++i) {
    if (log_functions[i]) {
      factors.push_back(&*log_functions[i]);
    } else {
      LogFunction& copy = (*step_copies_)[next_copy++];
      copy.assignWhole(*functions[i]);
      factors.push_back(&copy);
    }
  }
  return factors;
}

Scope JGNodeLSS::ownVariables() const {
  Scope all;
  for (int i = 0; i < isize(log_functions); ++i) {
    const Scope& scope = log_functions[i] ? log_functions[i]->variables() : functions[i]->variables();
    all.insert(all.end(), scope.begin(), scope.end());
  }
  return sortedScope(std::move(all));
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
