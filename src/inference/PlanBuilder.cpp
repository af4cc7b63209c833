// From functions and an order to the forest of an `EliminationPlan`.

#include "inference/Buckets.h"
#include "inference/EliminationPlan.h"
#include "inference/Ordering.h"

namespace skeinwalk {
namespace {

/// The order was chosen for the whole model. Without the cutset another is often far cheaper, and the sum is
/// the same along any.
std::vector<int> cheaperOrder(const Scope& variables, const std::vector<Function*>& functions,
                              const std::vector<int>& order, const std::vector<int>& cutset) {
  if (cutset.empty() || order.size() != variables.size()) return order;
  Ordering given(variables, functions, cutset);
  Ordering fresh = given;
  given.eliminateAlong(order);
  fresh.eliminateByMinFill(Ordering::lowestIndex);
  return fresh.estimate < given.estimate ? fresh.order : order;
}

}  // namespace

class EliminationPlan::Builder {
 public:
  Builder(EliminationPlan& plan, const std::vector<int>& order, std::vector<bool> in_cutset)
      : plan_(plan), buckets_(order), in_cutset_(std::move(in_cutset)) {}

  void build(const std::vector<Function*>& functions) {
    for (const Function* function : functions) buckets_.file(operandOf(*function));
    buckets_.pass(
        [&](int /*position*/, std::vector<Operand>& bucket) { buckets_.file(messageOf(std::move(bucket))); });
    for (const Operand& constant : buckets_.constants()) {
      if (constant.isKnown()) {
        plan_.constant_ *= constant.table[0];
      } else {
        plan_.roots_.push_back(constant.node);
      }
    }
  }

 private:
  /// A table that is known already, or the node that will give it. The later a variable is eliminated, the
  /// faster it varies, so that summing one out adds up whole blocks.
  struct Operand {
    Scope layout;
    int entries = 1;
    LogTable table;
    int node = -1;

    bool isKnown() const { return node == -1; }
    const Scope& variables() const { return layout; }
    int size() const { return entries; }
  };

  auto eliminatedLater() const {
    return [&positions = buckets_.positions()](const Variable* a, const Variable* b) {
      return positions.of(a) > positions.of(b);
    };
  }

  Operand operandOf(const Function& function) {
    if (!function.hasTable() && function.variables().empty()) return {{}, 1, LogTable::one()};
    Scope free;
    Scope held;
    for (Variable* variable : function.variables()) {
      if (variable->id() != -1 && in_cutset_.at(variable->id())) {
        held.push_back(variable);
      } else if (!variable->isAssigned()) {
        free.push_back(variable);
      }
    }
    std::ranges::sort(free, eliminatedLater());
    Scope layout = free;
    layout.insert(layout.end(), held.begin(), held.end());
    Operand operand{free, tableSize(free), LogTable(tableInLayout(function, layout))};
    if (!held.empty()) store(operand, std::move(held));
    return operand;
  }

  void store(Operand& operand, Scope held) {
    operand.node = isize(plan_.nodes_);
    Node& node = plan_.nodes_.emplace_back();
    node.context = std::move(held);
    node.stored = std::move(operand.table);
    node.slice_size = operand.entries;
  }

  /// The product of a bucket, summed over its variable. The known tables meet first, here and now.
  Operand messageOf(std::vector<Operand> bucket) {
    const auto multiply = [&](Operand a, Operand b) { return contract(std::move(a), std::move(b), false); };
    const auto known =
        std::partition(bucket.begin(), bucket.end(), [](const Operand& o) { return !o.isKnown(); });
    if (known != bucket.begin() && bucket.end() - known > 1) {
      std::vector<Operand> tables(std::make_move_iterator(known), std::make_move_iterator(bucket.end()));
      bucket.erase(known, bucket.end());
      multiplyDownTo(1, tables, multiply);
      bucket.push_back(std::move(tables[0]));
    }
    multiplyDownTo(2, bucket, multiply);
    if (bucket.size() == 1) bucket.push_back({{}, 1, LogTable::one()});
    return contract(std::move(bucket[0]), std::move(bucket[1]), true);
  }

  Operand contract(Operand a, Operand b, bool sum_out_next) {
    Operand result;
    do_set_union(a.layout, b.layout, result.layout, eliminatedLater());
    if (sum_out_next) result.layout.pop_back();
    result.entries = tableSize(result.layout);
    if (a.isKnown() && b.isKnown()) {
      Contraction(a.layout, b.layout, result.layout).apply({&a.table}, {&b.table}, result.table);
      return result;
    }
    if (a.isKnown()) store(a, {});
    if (b.isKnown()) store(b, {});
    if (plan_.nodes_[a.node].tree_size < plan_.nodes_[b.node].tree_size) std::swap(a, b);
    result.node = addStep(a.node, b.node, Contraction(a.layout, b.layout, result.layout));
    return result;
  }

  int addStep(int first, int second, Contraction contraction) {
    Node step;
    step.first = first;
    step.second = second;
    step.contraction = std::move(contraction);
    Node& a = plan_.nodes_[first];
    Node& b = plan_.nodes_[second];
    step.tree_size = 1 + a.tree_size + b.tree_size;
    step.context = unionOf(a.context, b.context);
    step.context_too_large =
        a.context_too_large || b.context_too_large || productSize({}, step.context) > 0x1p62;
    if (step.context_too_large) step.context = Scope();
    // An input with the same context would only ever be looked up after its parent had missed.
    for (Node* input : {&a, &b}) input->worth_remembering = input->context != step.context;
    plan_.nodes_.push_back(std::move(step));
    return isize(plan_.nodes_) - 1;
  }

  EliminationPlan& plan_;
  Buckets<Operand> buckets_;
  std::vector<bool> in_cutset_;
};

EliminationPlan::EliminationPlan(const Scope& variables, const std::vector<Function*>& functions,
                                 const std::vector<int>& order, const std::vector<int>& cutset,
                                 std::size_t memory_bytes)
    : cutset_(variablesAt(variables, cutset)) {
  Builder(*this, cheaperOrder(variables, functions, order, cutset), flagsOf(cutset, isize(variables)))
      .build(functions);
  shareOutMemory(memory_bytes);
}

}  // namespace skeinwalk
