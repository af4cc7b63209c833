#include "inference/EliminationPlan.h"

#include <algorithm>

#include "support/Check.h"

namespace skeinwalk {

/// The fewer assignments a context has, the more often each comes back, so those steps are served first.
/// One with too many to keep them all gets a few slots, for the assignments that have just been seen.
void EliminationPlan::shareOutMemory(std::size_t bytes) {
  constexpr double kMostSlots = 4096;
  constexpr double kFewSlots = 1;
  std::vector<std::pair<double, int>> candidates;
  for (int index = 0; index < isize(nodes_); ++index) {
    const Node& node = nodes_[index];
    if (node.contraction && node.worth_remembering) {
      candidates.emplace_back(productSize({}, node.context), index);
    }
  }
  std::ranges::sort(candidates);
  auto left = static_cast<double>(bytes);
  for (const auto& [assignments, index] : candidates) {
    const auto slot_bytes = static_cast<double>(sizeof(std::int64_t) + sizeof(LogTable) +
                                                sizeof(double) * nodes_[index].contraction->resultSize());
    const double slots =
        assignments <= kMostSlots && assignments * slot_bytes <= left ? assignments : kFewSlots;
    if (nodes_[index].context_too_large || slots * slot_bytes > left) continue;
    nodes_[index].slot_count = static_cast<int>(slots);
    left -= slots * slot_bytes;
  }
}

/// Numbers the nodes in the order in which `evaluateTree` enters them, so that a walk reads them, and the
/// terms of their keys, front to back.
void EliminationPlan::orderByVisits() {
  std::vector<int> new_index(nodes_.size(), -1);
  std::vector<int> order;
  order.reserve(nodes_.size());
  const auto number = [&](int index) {
    new_index[index] = isize(order);
    order.push_back(index);
  };
  std::vector<int> stack;
  for (const int root : roots_) {
    for (stack.push_back(root); !stack.empty();) {
      const int index = stack.back();
      stack.pop_back();
      if (new_index[index] != -1) continue;  // Met on an earlier path: it keeps its first place.
      number(index);
      if (const Node& node = nodes_[index]; node.contraction) {
        stack.push_back(node.second);
        stack.push_back(node.first);
      }
    }
  }
  for (int index = 0; index < isize(nodes_); ++index) {
    if (new_index[index] == -1) number(index);
  }
  std::vector<Node> ordered;
  ordered.reserve(nodes_.size());
  for (const int index : order) {
    Node& node = ordered.emplace_back(std::move(nodes_[index]));
    if (node.contraction) {
      node.first = new_index[node.first];
      node.second = new_index[node.second];
    }
  }
  nodes_ = std::move(ordered);
  for (int& root : roots_) root = new_index[root];
}

void EliminationPlan::placeSlots() {
  int count = 0;
  for (Node& node : nodes_) {
    node.slot_begin = count;
    count += node.slot_count;
  }
  slot_keys_.assign(count, -1);
  slot_tables_.resize(count);
}

/// The first variable of a context counts fastest.
void EliminationPlan::numberContexts() {
  int most_id = -1;
  for (const Variable* variable : cutset_) most_id = std::max(most_id, variable->id());
  std::vector<int> position_of(most_id + 1, -1);
  for (int j = 0; j < isize(cutset_); ++j) position_of[cutset_[j]->id()] = j;
  std::size_t terms = 0;
  for (const Node& node : nodes_) terms += node.context.size();
  key_terms_.reserve(terms);
  for (Node& node : nodes_) {
    node.key_begin = isize(key_terms_);
    std::int64_t stride = 1;
    for (const Variable* variable : node.context) {
      key_terms_.push_back({position_of.at(variable->id()), stride});
      stride *= variable->domain_size();
    }
    node.key_end = isize(key_terms_);
  }
}

LogDouble EliminationPlan::evaluate() {
  // Of many trees, most depend on none of the variables that changed since the last call.
  for (int j = 0; j < isize(cutset_); ++j) {
    const Variable* variable = cutset_[j];
    ensure(variable->isAssigned() && variable->value() < variable->domain_size(), "the cutset is assigned");
    if (std::exchange(values_[j], variable->value()) == variable->value()) continue;
    for (const int root : dependents_[j]) memos_[root].valid = false;
  }
  LogDouble product = constant_;
  for (int i = 0; i < isize(roots_) && !product.isZero(); ++i) {
    Memo& memo = memos_[i];
    if (!memo.valid || nodes_[roots_[i]].context_too_large) memo = {true, evaluateTree(roots_[i])};
    product *= memo.value;
  }
  return product;
}

/// Depth first, on stacks of its own, since a tree is as deep as a chain is long.
LogDouble EliminationPlan::evaluateTree(int root) {
  for (visits_.push_back({root}); !visits_.empty();) {
    const Visit visit = visits_.back();
    visits_.pop_back();
    if (visit.inputs_ready) {
      compute(visit);
    } else {
      enter(visit.node);
    }
  }
  Waiting& result = waiting_.back();
  const LogDouble value = (*result.slice.table)[result.slice.offset];
  if (result.scratch) spare_.push_back(std::move(result.scratch));
  waiting_.pop_back();
  return value;
}

void EliminationPlan::enter(int index) {
  Node& node = nodes_[index];
  if (!node.contraction) {
    waiting_.push_back({{&node.stored, static_cast<int>(keyOf(node)) * node.slice_size}, nullptr});
    return;
  }
  int slot = -1;
  if (node.slot_count > 0) {
    const std::int64_t key = keyOf(node);
    slot = node.slot_begin + static_cast<int>(key % node.slot_count);
    if (std::exchange(slot_keys_[slot], key) == key) {
      waiting_.push_back({{&slot_tables_[slot]}, nullptr});
      return;
    }
  }
  visits_.push_back({index, true, slot});
  visits_.push_back({node.second});
  visits_.push_back({node.first});
}

void EliminationPlan::compute(const Visit& visit) {
  std::unique_ptr<LogTable> scratch;
  if (visit.slot < 0) {
    if (spare_.empty()) spare_.push_back(std::make_unique<LogTable>());
    scratch = std::move(spare_.back());
    spare_.pop_back();
  }
  LogTable& out = scratch ? *scratch : slot_tables_[visit.slot];
  const auto inputs = waiting_.end() - 2;
  nodes_[visit.node].contraction->apply(inputs[0].slice, inputs[1].slice, out);
  for (int i = 1; i >= 0; --i) {
    if (inputs[i].scratch) spare_.push_back(std::move(inputs[i].scratch));
  }
  waiting_.pop_back();
  waiting_.back() = {{&out}, std::move(scratch)};
}

}  // namespace skeinwalk
