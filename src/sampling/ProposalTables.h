#pragma once

#include <vector>

#include "inference/JG.h"

namespace skeinwalk {

/// Reads conditional tables off a propagated join graph, for every kind of proposal. A table is conditioned
/// on those of the *given* variables that its node holds.
class ProposalTables {
 public:
  enum NodeChoice {
    kLastNode,
    kLargestOverlap,  ///< With the given variables; the earliest node among equals.
  };

  /// Valid until the graph is propagated again. At first no variable is given.
  ProposalTables(const JG& jg, NodeChoice choice);

  void give(int var) { given_[var] = true; }
  void giveOnly(const Scope& variables);

  /// Uniform when no node holds the variable. Otherwise a non-zero `epsilon` corrects the small entries.
  CPT tableOf(int var, const Double& epsilon = {}) const;
  /// The same, saying on standard output when no node holds the variable.
  CPT reportedTableOf(int var, const Double& epsilon = {}) const;

 private:
  bool someNodeHolds(int var) const { return !nodes_holding_[var].empty(); }
  const JGNode& nodeFor(int var) const;
  Scope givenPart(const JGNode& node, int var) const;

  const Scope& variables_;
  NodeChoice choice_;
  std::vector<std::vector<const JGNode*>> nodes_holding_;
  std::vector<bool> given_;
};

}  // namespace skeinwalk
