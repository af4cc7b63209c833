/*
 * Stores what is known about each value after each visited prefix, as a trie laid out in one
 * growing array. The cursor is a pair, the start of the current block and the position in the
 * sampling order, and both parts move together. Adding an assignment creates the block below a
 * value when needed; `check` with `advance` only follows blocks that exist.
 */
#include "sampling/ORStore.h"

#include <limits>

#include "support/Check.h"

namespace skeinwalk {

ORStore::ORStore(const GM& gm, const std::vector<int>& sampling_order)
    : sampling_order(sampling_order), domain_sizes(domainSizes(variablesAt(gm.variables, sampling_order))) {
  ensure(!sampling_order.empty(), "!sampling_order.empty()");
  reset();
}

void ORStore::reset() {
  // The root block starts at index 0 and has one node for each value of the first variable.
  storage = std::deque<ORStoreNode>(domain_sizes[0]);
  next_pointer = 0;
  next_var = 0;
}

ORStoreNode& ORStore::nodeOf(int var, int val) {
  ensure(sampling_order[next_var] == var, "sampling_order[next_var]==var");
  ensure(val >= 0 && val < domain_sizes[next_var], "val < domain_size()");
  return storage[next_pointer + val];
}

void ORStore::moveBelow(const ORStoreNode& node) {
  next_pointer = node.child_loc;
  // Reads the pointer set just above: a child location of 0 means that the last variable is done,
  // so the position wraps to 0 too.
  next_var = atRoot() ? 0 : next_var + 1;
}

ORSTORENODE_VAL ORStore::check(int var, int val, bool advance) {
  const ORStoreNode& node = nodeOf(var, val);
  if (advance) {
    ensure(node.v == CONSISTENT, "storage[next_pointer+val].v==CONSISTENT");
    ensure(node.child_loc != -1, "storage[next_pointer+val].child_loc != -1");
    moveBelow(node);
  }
  return node.v;
}

void ORStore::AddGood(int var, int val) {
  ORStoreNode& node = nodeOf(var, val);
  ensure(node.v != INCONSISTENT,
         "storage[next_pointer+val].v == DONTKNOW || storage[next_pointer+val].v==CONSISTENT");
  // No child block is made here, so a value known only as good cannot be followed with `advance`
  // until `AddAssignment` has taken it.
  node.v = CONSISTENT;
}

void ORStore::AddNoGood(int var, int val) {
  ORStoreNode& node = nodeOf(var, val);
  ensure(node.v != CONSISTENT,
         "storage[next_pointer+val].v == DONTKNOW || storage[next_pointer+val].v==INCONSISTENT");
  node.v = INCONSISTENT;
}

void ORStore::AddAssignment(int var, int val) {
  ORStoreNode& node = nodeOf(var, val);
  ensure(node.v != INCONSISTENT,
         "storage[next_pointer+val].v == DONTKNOW || storage[next_pointer+val].v == CONSISTENT");
  node.v = CONSISTENT;
  if (next_var + 1 == isize(sampling_order)) {
    node.child_loc = 0;
  } else if (node.child_loc == -1) {
    // Computed as `std::size_t` and tested before it is narrowed, since child locations are `int`.
    const std::size_t grown = storage.size() + domain_sizes[next_var + 1];
    if (grown > std::numeric_limits<int>::max()) fatal("the cache of samples is full");
    // With domain sizes 2 and 3, the first value taken at the root gets child location 2, and the
    // array grows from 2 to 5 nodes.
    node.child_loc = isize(storage);
    // Growing a deque at its end keeps references to its elements valid, so `node` can still be
    // used below. A vector would not allow this.
    storage.resize(grown);
  }
  moveBelow(node);
}

}  // namespace skeinwalk
