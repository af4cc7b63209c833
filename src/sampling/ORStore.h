#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "model/GM.h"

namespace skeinwalk {

enum ORSTORENODE_VAL : int { CONSISTENT = 0, INCONSISTENT = 1, DONTKNOW = 2 };

struct ORStoreNode {
  ORSTORENODE_VAL v = DONTKNOW;
  int child_loc = -1;  ///< Where the next variable's block starts; 0, the root, after the last variable.
};

/// The OR cache: for each partial assignment that a sampler has visited, what is known about the values of
/// the next variable. It is a trie over the sampling order, with one block of nodes per partial assignment,
/// one node per value, and a cursor that moves down with the sample and is back at the root after the last
/// variable.
///
/// Every operation names the variable that the cursor is at. A known status never changes.
class ORStore {
 public:
  /// The order must not be empty.
  ORStore(const GM& gm, const std::vector<int>& sampling_order);

  /// With `advance` the cursor then follows the value, which an earlier sample must have taken.
  ORSTORENODE_VAL check(int var, int val, bool advance);
  void AddGood(int var, int val);
  void AddNoGood(int var, int val);
  /// Records the value as consistent, and moves the cursor below it.
  void AddAssignment(int var, int val);
  /// Forgets everything.
  void reset();
  /// Leaves a sample unfinished: the cursor goes back to the root, and what was learnt stays.
  void backToRoot() {
    next_pointer = 0;
    next_var = 0;
  }

  bool atRoot() const { return next_pointer == 0; }
  std::size_t bytes() const { return storage.size() * sizeof(ORStoreNode); }

 private:
  ORStoreNode& nodeOf(int var, int val);
  void moveBelow(const ORStoreNode& node);

  std::vector<int> sampling_order;
  std::vector<int> domain_sizes;    ///< In that order.
  std::deque<ORStoreNode> storage;  ///< Unlike a vector, it does not need twice its size in order to grow.
  int next_pointer = 0;
  int next_var = 0;
};

}  // namespace skeinwalk
