#pragma once

#include <functional>
#include <vector>

#include "model/GM.h"

// The two ways of enumerating a cutset. Both hold the current assignment in the variables.

namespace skeinwalk {

/// One level of the search: a cutset variable and the values that it may still take.
struct VEC_NODE {
  /// Unassigns the variable and allows all its values.
  explicit VEC_NODE(Variable* entered);

  /// Disallows value j, if it was allowed.
  void removeValue(int j);
  /// Assigns the highest value still allowed, which must exist, and disallows it.
  void takeNextValue();

  Variable* variable;
  std::vector<bool> domain;  ///< The values still allowed.
  int num_values;            ///< How many they are.
};

struct CutsetVisitor {
  std::function<void()> visit;
  /// Asked before every step.
  std::function<bool()> should_stop;
  /// Cuts the search's consistency tests short, which ends the search.
  Deadline deadline;
};

struct CutsetProgress {
  bool complete = false;
  long double explored = 0;
};

/// Goes through all assignments in Gray order; in `DET` mode only the consistent ones are visited. All that
/// were reached count as explored.
CutsetProgress walkCutset(GM& gm, const Scope& cutset, const CutsetVisitor& visitor);

/// Depth first, each level's values from the highest down, skipping those that the solver refutes. The first
/// level is tested only if `check_first_level`. The visited assignments count as explored.
CutsetProgress searchCutset(GM& gm, const Scope& cutset, bool check_first_level,
                            const CutsetVisitor& visitor);

/// After a search that was stopped: log10 of the number of assignments below the values that its outermost
/// advanced level has finished.
long double log10Finished(const Scope& cutset);

/// log10 of the number of all assignments.
long double log10Assignments(const Scope& cutset);

}  // namespace skeinwalk
