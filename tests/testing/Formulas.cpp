/*
 * Builds small CNF formulas, random or structured, and solves them by brute force. The builders
 * fill a variable count and lists of signed numbers, which can then be written as text, loaded
 * into a solver or enumerated. Enumeration doubles its work with each variable, so it suits only
 * small formulas.
 */
#include "testing/Formulas.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "sat/cdcl/Solver.h"
#include "support/Containers.h"

namespace skeinwalk {

std::string Formula::dimacs() const {
  std::ostringstream text;
  text << "p cnf " << variables << ' ' << clauses.size() << '\n';
  for (const std::vector<int>& clause : clauses) {
    for (const int literal : clause) text << literal << ' ';
    text << "0\n";
  }
  return text.str();
}

void Formula::loadInto(Solver& solver) const {
  solver.growVariablesTo(variables);
  for (const std::vector<int>& clause : clauses) {
    vec<Lit> literals;
    for (const int number : clause) literals.push(Lit::fromDimacs(number));
    solver.addClause(literals);
  }
}

bool Formula::isSatisfiedBy(std::uint64_t assignment) const {
  const auto isTrue = [&](int literal) {
    // A literal holds when its bit agrees with its sign: in assignment 5, binary 101, bit 1 is 0,
    // so -2 is true and 2 is false.
    return (assignment >> (std::abs(literal) - 1) & 1) == (literal > 0);
  };
  return std::ranges::all_of(clauses,
                             [&](const auto& clause) { return std::ranges::any_of(clause, isTrue); });
}

std::vector<std::uint64_t> Formula::models() const {
  std::vector<std::uint64_t> found;
  // Stops at 2 to the power of `variables`, which must stay below 64, the width of the shifted
  // value.
  for (std::uint64_t assignment = 0; assignment >> variables == 0; ++assignment) {
    if (isSatisfiedBy(assignment)) found.push_back(assignment);
  }
  return found;
}

Formula randomFormula(std::mt19937& random, int variables, int clauses, int shortest, int longest) {
  Formula formula{variables, std::vector<std::vector<int>>(clauses)};
  for (std::vector<int>& clause : formula.clauses) {
    // Capped at the number of variables, since the loop below could never find more distinct ones
    // and would not end.
    const int length = std::min<int>(variables, shortest + random() % (longest - shortest + 1));
    while (isize(clause) < length) {
      const int variable = 1 + random() % variables;
      if (!contains(clause, variable)) clause.push_back(variable);
    }
    // Signs come last, so the check above compares bare variables and no clause holds a literal
    // beside its negation.
    for (int& literal : clause) literal *= random() % 2 == 0 ? 1 : -1;
  }
  return formula;
}

void addAtMostOne(Formula& formula, const std::vector<int>& literals) {
  for (std::size_t a = 0; a < literals.size(); ++a) {
    for (std::size_t b = a + 1; b < literals.size(); ++b)
      formula.clauses.push_back({-literals[a], -literals[b]});
  }
}

void addExactlyOne(Formula& formula, const std::vector<int>& literals) {
  formula.clauses.push_back(literals);
  addAtMostOne(formula, literals);
}

Formula pigeonFormula(int holes) {
  Formula formula{holes * (holes + 1), {}};
  for (int pigeon = 0; pigeon <= holes; ++pigeon) {
    std::vector<int> somewhere;
    for (int hole = 1; hole <= holes; ++hole) {
      // Variables are numbered pigeon by pigeon: with 2 holes, pigeon 2 in hole 1 is 2 * 2 + 1 =
      // 5, and the loop below forbids it beside 1 and 3, the earlier pigeons in that hole.
      somewhere.push_back(pigeon * holes + hole);
      for (int other = 0; other < pigeon; ++other) {
        formula.clauses.push_back({-somewhere.back(), -(other * holes + hole)});
      }
    }
    formula.clauses.push_back(somewhere);
  }
  return formula;
}

void addImpliedClause(Formula& formula) {
  // Needs at least one clause, and a last clause that is not empty.
  std::vector<int> weaker = formula.clauses.front();
  weaker.push_back(formula.clauses.back().front());
  formula.clauses.push_back(weaker);
}

Formula dominoFormula(int rows, int columns, const std::vector<std::pair<int, int>>& removed) {
  const auto present = [&](int row, int column) {
    return row < rows && column < columns &&
           std::ranges::find(removed, std::pair(row, column)) == removed.end();
  };
  Formula formula;
  std::vector<std::vector<int>> around(static_cast<std::size_t>(rows) * columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Looks only right and down, so each pair of neighbours is met once. A 2 by 2 board gets 1
      // and 2 from its first cell, right then down, 3 below the second cell and 4 along the bottom
      // row.
      for (const auto& [down, right] : {std::pair(0, 1), std::pair(1, 0)}) {
        if (!present(row, column) || !present(row + down, column + right)) continue;
        ++formula.variables;
        around[row * columns + column].push_back(formula.variables);
        around[(row + down) * columns + column + right].push_back(formula.variables);
      }
    }
  }
  for (const std::vector<int>& dominoes : around) {
    // A removed cell has no dominoes, and an empty clause for it would make the formula
    // unsatisfiable.
    if (!dominoes.empty()) addExactlyOne(formula, dominoes);
  }
  return formula;
}

}  // namespace skeinwalk
