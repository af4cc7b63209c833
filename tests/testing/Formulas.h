#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Small CNF formulas and their oracle, which shares no code with any solver.

namespace skeinwalk {

class Solver;

struct Formula {
  int variables = 0;
  std::vector<std::vector<int>> clauses;  ///< DIMACS numbers.

  std::string dimacs() const;
  void loadInto(Solver& solver) const;
  /// Bit v of the assignment is the value of variable v + 1.
  bool isSatisfiedBy(std::uint64_t assignment) const;
  /// Every satisfying assignment, ascending, by enumeration.
  std::vector<std::uint64_t> models() const;
};

/// Adds the clauses that keep two of the literals from being true together.
void addAtMostOne(Formula& formula, const std::vector<int>& literals);
/// Adds the clauses that make exactly one of the literals true.
void addExactlyOne(Formula& formula, const std::vector<int>& literals);

/// Each clause has between `shortest` and `longest` distinct variables.
Formula randomFormula(std::mt19937& random, int variables, int clauses, int shortest, int longest);

/// One pigeon more than holes: unsatisfiable, and hard for its size.
Formula pigeonFormula(int holes);

/// Adds the first clause again with one more literal, from the last clause. The models stay the same, but
/// the clauses no longer form a graph of exactly-one constraints, so a search must decide them.
void addImpliedClause(Formula& formula);

/// Tilings by dominoes of a board without the `removed` cells (row, column): a variable per pair of
/// neighbouring cells, row by row, and exactly one of them true around each cell.
Formula dominoFormula(int rows, int columns, const std::vector<std::pair<int, int>>& removed);

}  // namespace skeinwalk
