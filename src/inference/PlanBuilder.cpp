// From functions and an order to the forest of an `EliminationPlan`.

#include <memory>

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
    for (Operand& constant : buckets_.constants()) {
      const Operand done = materialize(std::move(constant));
      if (done.isKnown()) {
        plan_.constant_ *= done.table[0];
      } else {
        plan_.roots_.push_back(done.node);
      }
    }
  }

 private:
  struct Operand;
  /// Two operands whose product is yet to be summed over what the result does not keep.
  using Inputs = std::pair<Operand, Operand>;

  /// A table that is known already, the node that will give it, or a contraction not yet made. The later a
  /// variable is eliminated, the faster it varies, so that summing one out adds up whole blocks.
  struct Operand {
    Scope layout;
    int entries = 1;
    LogTable table;
    int node = -1;
    /// A contraction is made only once it is clear what else its result meets: a small table that fits one
    /// of its inputs is better multiplied into that input, and a variable of the next bucket is summed out
    /// in the same pass, so that the large result is written once and shorter.
    std::unique_ptr<Inputs> inputs;

    bool isKnown() const { return node == -1 && !inputs; }
    bool isPending() const { return inputs != nullptr; }
    const Scope& variables() const { return layout; }
    int size() const { return entries; }
  };

  auto eliminatedLater() const {
    return [&positions = buckets_.positions()](const Variable* a, const Variable* b) {
      return positions.of(a) > positions.of(b);
    };
  }

  bool fits(const Scope& part, const Scope& whole) const {
    return std::ranges::includes(whole, part, eliminatedLater());
  }

  Operand operandOf(const Function& function) {
    if (!function.hasTable() && function.variables().empty()) return knownOperand({}, LogTable::one());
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
    LogTable table;
    table.assign(function, LayoutWalk(function, layout));
    Operand operand = knownOperand(free, std::move(table));
    if (!held.empty()) store(operand, std::move(held));
    return operand;
  }

  static Operand knownOperand(Scope layout, LogTable table) {
    Operand operand;
    operand.entries = tableSize(layout);
    operand.layout = std::move(layout);
    operand.table = std::move(table);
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
    const auto multiply = [&](Operand a, Operand b) {
      Scope kept;
      do_set_union(a.layout, b.layout, kept, eliminatedLater());
      return product(std::move(a), std::move(b), std::move(kept));
    };
    const auto known =
        std::partition(bucket.begin(), bucket.end(), [](const Operand& o) { return !o.isKnown(); });
    if (known != bucket.begin() && bucket.end() - known > 1) {
      std::vector<Operand> tables(std::make_move_iterator(known), std::make_move_iterator(bucket.end()));
      bucket.erase(known, bucket.end());
      multiplyDownTo(1, tables, multiply);
      bucket.push_back(std::move(tables[0]));
    }
    // A message still to be made takes in all the rest if it has all their variables.
    const auto largest = std::ranges::max_element(bucket, {}, &Operand::size);
    if (bucket.size() > 1 && largest->isPending()) {
      Operand message = std::move(*largest);
      bucket.erase(largest);
      Scope rest;
      for (const Operand& operand : bucket) do_set_union(rest, operand.layout, rest, eliminatedLater());
      if (fits(rest, message.layout)) {
        multiplyDownTo(1, bucket, multiply);
        bucket[0] = absorb(std::move(message), std::move(bucket[0]));
      } else {
        bucket.push_back(std::move(message));
      }
    }
    multiplyDownTo(2, bucket, multiply);
    if (bucket.size() == 1 && bucket[0].isPending()) {
      Operand& message = bucket[0];
      message.layout.pop_back();
      message.entries = tableSize(message.layout);
      return std::move(message);
    }
    if (bucket.size() == 1) bucket.push_back(knownOperand({}, LogTable::one()));
    Scope kept;
    do_set_union(bucket[0].layout, bucket[1].layout, kept, eliminatedLater());
    kept.pop_back();
    return product(std::move(bucket[0]), std::move(bucket[1]), std::move(kept));
  }

  /// `whole` times `part`, whose variables it has. Since none of them is summed out in `whole`, `part` may
  /// as well meet one of its inputs first: the one with which it makes the smaller product.
  Operand absorb(Operand whole, Operand part) {
    if (whole.isPending()) {
      Inputs& inputs = *whole.inputs;
      const auto cost = [&](const Operand& input) {
        return input.isKnown() && part.isKnown() ? 0 : productSize(input.layout, part.layout);
      };
      if (std::min(cost(inputs.first), cost(inputs.second)) < whole.size()) {
        Operand& into = cost(inputs.first) <= cost(inputs.second) ? inputs.first : inputs.second;
        if (fits(part.layout, into.layout)) {
          into = absorb(std::move(into), std::move(part));
        } else {
          Scope kept;
          do_set_union(into.layout, part.layout, kept, eliminatedLater());
          into = product(std::move(into), std::move(part), std::move(kept));
        }
        return whole;
      }
    }
    Scope kept = whole.layout;
    return product(std::move(whole), std::move(part), std::move(kept));
  }

  /// The product of `a` and `b` summed onto `kept`: at once if both are known, else when it is needed.
  Operand product(Operand a, Operand b, Scope kept) {
    if (a.isKnown() && b.isKnown()) return contract(std::move(a), std::move(b), std::move(kept));
    return pending(std::move(a), std::move(b), std::move(kept));
  }

  Operand pending(Operand a, Operand b, Scope kept) {
    Operand result;
    result.entries = tableSize(kept);
    result.layout = std::move(kept);
    result.inputs = std::make_unique<Inputs>(std::move(a), std::move(b));
    return result;
  }

  /// A known table or a node.
  Operand materialize(Operand operand) {
    if (!operand.isPending()) return operand;
    return contract(materialize(std::move(operand.inputs->first)),
                    materialize(std::move(operand.inputs->second)), std::move(operand.layout));
  }

  Operand contract(Operand a, Operand b, Scope kept) {
    a = materialize(std::move(a));
    b = materialize(std::move(b));
    Operand result;
    result.layout = std::move(kept);
    result.entries = tableSize(result.layout);
    if (a.isKnown() && b.isKnown()) {
      if (const Contraction* shared = plan_.layouts_.shared(a.layout, b.layout, result.layout)) {
        shared->apply({&a.table}, {&b.table}, result.table);
      } else {
        Contraction(a.layout, b.layout, result.layout).apply({&a.table}, {&b.table}, result.table);
      }
      return result;
    }
    if (a.isKnown()) store(a, {});
    if (b.isKnown()) store(b, {});
    if (plan_.nodes_[a.node].tree_size < plan_.nodes_[b.node].tree_size) std::swap(a, b);
    const Contraction* layout = plan_.layouts_.shared(a.layout, b.layout, result.layout);
    if (layout == nullptr) layout = &plan_.layouts_.keep(Contraction(a.layout, b.layout, result.layout));
    result.node = addStep(a.node, b.node, *layout);
    return result;
  }

  int addStep(int first, int second, const Contraction& contraction) {
    Node step;
    step.first = first;
    step.second = second;
    step.contraction = &contraction;
    Node& a = plan_.nodes_[first];
    Node& b = plan_.nodes_[second];
    step.tree_size = 1 + a.tree_size + b.tree_size;
    // A context too large to number stays so, and is not worked out.
    step.context_too_large = a.context_too_large || b.context_too_large;
    if (!step.context_too_large) {
      step.context = unionOf(a.context, b.context);
      step.context_too_large = productSize({}, step.context) > 0x1p62;
      if (step.context_too_large) step.context = Scope();
    }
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
  memos_.resize(roots_.size());
  values_.assign(cutset_.size(), -1);
  dependents_.resize(cutset_.size());
  std::vector<int> index_of(variables.size(), -1);
  for (int j = 0; j < isize(cutset); ++j) index_of.at(cutset[j]) = j;
  for (int i = 0; i < isize(roots_); ++i) {
    for (const Variable* variable : nodes_[roots_[i]].context) {
      dependents_[index_of.at(variable->id())].push_back(i);
    }
  }
  // Memory goes to steps in the order in which they were made, whatever the order of the visits.
  shareOutMemory(memory_bytes);
  orderByVisits();
  placeSlots();
  numberContexts();
}

}  // namespace skeinwalk
