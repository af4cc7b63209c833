#pragma once

#include "model/GM.h"
#include "sat/cdcl/PrefixSolver.h"
#include "sat/cdcl/Solver.h"

// Loading a model's zeros into the SAT solver. Questions are then asked with `GM::literalOf`.

namespace skeinwalk {

/// Rebuilds the model's encoding and loads it, with the clauses that have no table, into an empty solver.
/// The flag has no effect.
void setupSolver(Solver& solver, GM& gm, bool flag = true);

/// `setupSolver`, after which every variable, even one without a zero, takes exactly one value.
void setupSolverForAllVariables(Solver& solver, GM& gm);

/// Adds the clauses that have no table to a solver that holds the encoding.
void addWideClauses(Solver& solver, const GM& gm);

/// Loaded by `setupSolver`; its searches give up once `deadline` has passed.
PrefixSolver prefixSolverFor(GM& gm, const Deadline& deadline = {});

}  // namespace skeinwalk
