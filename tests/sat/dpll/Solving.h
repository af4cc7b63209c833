#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sat/dpll/Random.h"
#include "sat/dpll/SATSolver.h"
#include "testing/Fixtures.h"
#include "testing/Formulas.h"

// Runs of the DPLL-style solver on a `Formula`.

namespace skeinwalk::dpll_testing {

/// A formula read into an instance, with a solver for it and a freshly seeded generator.
struct Problem {
  explicit Problem(const Formula& formula, unsigned seed = 0) {
    std::istringstream in(formula.dimacs());
    outputOf([&] { EXPECT_TRUE(instance.bReadDimacs(in)); });
    sgenrand(seed + 1);
  }

  /// The verdict, after which `output` holds what was written.
  int solve() {
    int result = -1;
    output = outputOf([&] { result = solver.eSolve(); }).out;
    return result;
  }

  mpz_class count() {
    solver._bEnumerate = false;
    const int result = solve();
    EXPECT_EQ(result, solver.xSolutionCount() > 0 ? 1 : 0);
    return solver.xSolutionCount();
  }

  /// The true variables of each solution in `output`.
  std::vector<std::vector<int>> solutions() const {
    std::vector<std::vector<int>> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("Solution ")) continue;
      std::istringstream numbers(line.substr(line.find(':') + 1));
      found.emplace_back();
      for (int variable = 0; numbers >> variable;) found.back().push_back(variable);
    }
    return found;
  }

  /// Restarts come at every step at first and then ever more rarely, so the search ends, and repeatably.
  void restartOften() {
    solver.vSetRestartInterval(0);
    solver._xRestartClock = [calls = 0]() mutable {
      return static_cast<std::clock_t>(std::sqrt(4 * calls++));
    };
  }

  SATInstance instance;
  SATSolver solver{&instance};
  std::string output;
};

/// Appends the clauses of `part` over variables of their own.
inline void addComponent(Formula& formula, const Formula& part) {
  for (std::vector<int> clause : part.clauses) {
    for (int& literal : clause) literal += literal > 0 ? formula.variables : -formula.variables;
    formula.clauses.push_back(clause);
  }
  formula.variables += part.variables;
}

/// From sparse to unsatisfiable, with units, repeated clauses, unused variables and independent components.
inline Formula variedFormula(unsigned seed, int mostVariables) {
  constexpr struct {
    int shortest, longest, mostClausesPerVariable;
  } kShapes[] = {{1, 4, 2}, {2, 3, 3}, {3, 3, 6}, {3, 5, 8}, {2, 6, 5}};
  std::mt19937 random(seed);
  const auto shape = kShapes[random() % std::size(kShapes)];
  const int components = random() % 3 == 0 ? 2 : 1;
  Formula formula;
  for (int i = 0; i < components; ++i) {
    const int variables = mostVariables / components - random() % (mostVariables / components / 2);
    const int clauses = 1 + random() % (variables * shape.mostClausesPerVariable);
    addComponent(formula, randomFormula(random, variables, clauses, shape.shortest, shape.longest));
  }
  for (int i = random() % 3; i > 0; --i) {
    formula.clauses.push_back(formula.clauses[random() % formula.clauses.size()]);
  }
  return formula;
}

}  // namespace skeinwalk::dpll_testing
