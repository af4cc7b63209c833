#pragma once

#include <vector>

#include "model/MyRandom.h"
#include "model/Scope.h"
#include "sat/Lit.h"

// Bucket elimination on clauses. Every variable must have two values, and assigned ones are evidence. Only
// the open part of each clause gets a table.

namespace skeinwalk {

/// Whether an assigned variable makes one of the literals true.
bool isClauseSatisfied(const Scope& variables, const std::vector<Lit>& clause);

/// Counts the models that extend the current assignment.
struct BESAT {
  BESAT(const Scope& variables, const std::vector<std::vector<Lit>>& clauses, const std::vector<int>& order);

  double log_count;  ///< The natural logarithm; minus infinity when there is no model.
};

/// That count as a number, which is infinite from 2^1024 on.
double superhack(const Scope& variables, const std::vector<std::vector<Lit>>& clauses,
                 const std::vector<int>& order);

/// Assigns the unassigned variables one of those models, drawn uniformly. Where there is none, every variable
/// still gets a value. Empty clauses play no part, but the assignment must not falsify any other.
struct BESampleSAT {
  BESampleSAT(const Scope& all_variables, const std::vector<std::vector<Lit>>& clauses,
              const std::vector<int>& order, myRandom& random);
};

/// Ends the process unless every variable has two values.
void requireTwoValues(const Scope& variables);

}  // namespace skeinwalk
