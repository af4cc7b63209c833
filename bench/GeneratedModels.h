#pragma once

#include <iostream>

#include "model/GM.h"
#include "support/Silence.h"

// Weighted CNF models of any size. Every variable is true with probability one half.

namespace skeinwalk {

/// No two neighbouring cells of a grid are both true.
GM independentSets(int width, int height);
/// One variable per place of a domino on a square board; every square is covered once.
GM dominoTilings(int side);
/// One variable per row, column and symbol.
GM latinSquares(int side);

/// `ratio` times `variables` clauses, each of `arity` distinct variables with random signs. Near ratio 4.2
/// with three literals a clause, the primal graph of a large one is what min-fill finds hardest.
GM randomClauses(int variables, double ratio, int arity, unsigned seed);

/// `independentSets` with seeded priors, each drawn uniformly from [low, high] or, when `rare`, as
/// 10^-u for u uniform in [0, 4]: weights far apart, as in many weighted counting problems.
GM weightedIndependentSets(int width, int height, double low, double high, unsigned seed, bool rare = false);

/// log10 of the number of models, by methods that have nothing to do with the solver's.
double log10IndependentSets(int width, int height);
double log10DominoTilings(int even_side);

/// Keeps the library's progress lines out of a report.
struct Quiet {
  Silence out{std::cout};
  Silence err{std::cerr};
};

}  // namespace skeinwalk
