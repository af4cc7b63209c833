#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Contraction.h"
#include "model/Function.h"

namespace skeinwalk {

/// Bucket elimination, prepared once for many assignments of one cutset.
///
/// The scopes are the same for every assignment, so the constructor turns the buckets into a forest of
/// two-table contractions. Whatever does not depend on the cutset is computed there and then; with an empty
/// cutset that is everything. A step that depends on few cutset variables remembers its results, and a
/// remembered result spares the whole tree below it.
class EliminationPlan {
 public:
  static constexpr std::size_t kDefaultMemoryBytes = std::size_t{24} << 20;

  /// The arguments are `BE`'s. Assigned variables outside the cutset are evidence, at their present values.
  /// `memory_bytes` bounds the remembered results.
  EliminationPlan(const Scope& variables, const std::vector<Function*>& functions,
                  const std::vector<int>& order, const std::vector<int>& cutset,
                  std::size_t memory_bytes = kDefaultMemoryBytes);

  /// The sum over the other unassigned variables at the cutset's current values.
  LogDouble evaluate();

 private:
  class Builder;

  /// A stored table, or the contraction of two other nodes. What each visit reads comes first, so that it
  /// shares a cache line.
  struct Node {
    const Contraction* contraction = nullptr;  ///< In `layouts_`; none for a stored table.
    int slot_begin = 0;  ///< The node's remembered results in `slot_keys_` and `slot_tables_`.
    int slot_count = 0;
    int first = -1;  ///< The input with the larger tree, whose turn first keeps few results waiting.
    int second = -1;
    int slice_size = 0;
    int key_begin = 0;  ///< The node's terms in `key_terms_`.
    int key_end = 0;
    bool context_too_large = false;  ///< To number its assignments. `context` is then empty.
    bool worth_remembering = true;
    /// The cutset variables that the node depends on. For a stored table they are its slowest variables.
    Scope context;
    int tree_size = 1;
    LogTable stored;
  };
  /// A variable of a node's context: its place in the cutset, and what one step of its value adds to the
  /// number of the context's assignment.
  struct KeyTerm {
    int position;
    std::int64_t stride;
  };

  /// A result that its parent has yet to use.
  struct Waiting {
    Contraction::Slice slice;
    std::unique_ptr<LogTable> scratch;
  };
  struct Visit {
    int node;
    bool inputs_ready = false;
    int slot = -1;
  };

  void orderByVisits();
  void shareOutMemory(std::size_t bytes);
  void placeSlots();
  void numberContexts();
  /// The number of the assignment of the node's context in `values_`.
  std::int64_t keyOf(const Node& node) const {
    std::int64_t key = 0;
    for (int term = node.key_begin; term < node.key_end; ++term) {
      key += values_[key_terms_[term].position] * key_terms_[term].stride;
    }
    return key;
  }
  LogDouble evaluateTree(int root);
  void enter(int index);
  void compute(const Visit& visit);

  /// A tree's last value, valid while the variables of its context hold still.
  struct Memo {
    bool valid = false;
    LogDouble value;
  };

  ContractionLayouts layouts_;  ///< Every step's. Without a bound, since every step needs one.
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::vector<Memo> memos_;  ///< One for each root.
  std::vector<int> values_;  ///< The cutset's values at the last call.
  std::vector<KeyTerm> key_terms_;
  /// The remembered results, each node's together and the nodes in the order of their visits: the key
  /// that a visit compares apart from the table, so that the keys of many nodes share a cache line.
  std::vector<std::int64_t> slot_keys_;
  std::vector<LogTable> slot_tables_;
  std::vector<std::vector<int>> dependents_;  ///< For each cutset variable, the roots whose context has it.
  Scope cutset_;
  LogDouble constant_;

  std::vector<Visit> visits_;
  std::vector<Waiting> waiting_;
  std::vector<std::unique_ptr<LogTable>>
      spare_;  ///< The last one used is still in the cache, and goes first.
};

}  // namespace skeinwalk
