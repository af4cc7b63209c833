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
/// `count` such clauses, kept as the reader keeps them, so that those too wide for a table can be split.
GM wideRandomClauses(int variables, int count, int arity, unsigned seed);

/// `independentSets` with seeded priors, each drawn uniformly from [low, high] or, when `rare`, as
/// 10^-u for u uniform in [0, 4]: weights far apart, as in many weighted counting problems.
GM weightedIndependentSets(int width, int height, double low, double high, unsigned seed, bool rare = false);

// Models whose time goes into the SAT solver. Each is satisfiable, and `seed` fixes it.

/// `ratio` times `variables` clauses of three distinct variables, each with a random sign.
GM random3Cnf(int variables, double ratio, unsigned seed);
/// The same, but every clause is drawn again until a hidden assignment satisfies it.
GM plantedRandom3Cnf(int variables, double ratio, unsigned seed);
/// The independent sets of a grid, and `holes + 1` pigeons, each in one of `holes + 1` holes, no two in one.
/// Hole k is closed while cell k x width x height / (holes + 1) of the grid is true. So every one of those
/// cells is false, and each is hard to prove so: a pigeon would be left without a hole.
GM pigeonHoleBesideGrid(int holes, int width, int height);

/// log10 of the number of models, by methods that have nothing to do with the solver's.
double log10IndependentSets(int width, int height);
double log10DominoTilings(int even_side);

/// Keeps the library's progress lines out of a report.
struct Quiet {
  Silence out{std::cout};
  Silence err{std::cerr};
};

}  // namespace skeinwalk
