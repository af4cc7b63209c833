#pragma once

#include <gmpxx.h>

#include <memory>
#include <optional>
#include <vector>

#include "sat/ClauseList.h"

namespace skeinwalk {

using VariableID = int;

/// The counting record of the subtree below a variable. In enumeration it only marks a branch variable that
/// has moved on to its second value.
struct SolutionInfo {
  std::vector<VariableID> aSubtree;      ///< The variables below, in order of addition.
  std::vector<VariableID> aDependency;   ///< The earlier variables that they depend on, with repeats.
  mpz_class xCount = 1;                  ///< The product over the finished parts below the present value.
  std::optional<mpz_class> xSavedCount;  ///< The count below the first value, once that is finished.
};

/// What the DPLL-style solver knows about one variable.
struct VariableStruct {
  ClauseList xPlainOccurrences;  ///< A clause is listed only under its permanent literals.
  ClauseList xNegatedOccurrences;
  const RClause* pReason = nullptr;       ///< The clause that forced the value; null for a branch.
  std::unique_ptr<RClause> pOwnedReason;  ///< Keeps alive a reason that was not worth learning.
  ClauseList xRepropagate;                ///< Learnt clauses that are units just before this branch.
  ClauseStore xBoundedLearnts;            ///< Learnt clauses that last as long as the present value.
  bool bBranch = false;                   ///< The value was chosen, and the other one is still to be tried.
  std::unique_ptr<SolutionInfo> pCountRecord;
};

}  // namespace skeinwalk
