/*
 * Makes small models from a seed and finds their sums and marginals by visiting every assignment,
 * as a reference for inference results. Generator draws the variables and tables of both random
 * builders, and enumerate feeds the summing functions. Weights are combined as natural logarithms,
 * so products of entries near 10 to the power of 900 or -900 neither overflow nor vanish.
 * Assignments are indexed by variable id, so ids must equal positions in gm.variables.
 */
#include "testing/Models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "model/CPT.h"

namespace skeinwalk {
namespace {

constexpr long double kLogOfZero = -std::numeric_limits<long double>::infinity();

int addressOf(const Scope& scope, const std::vector<int>& values) {
  // The first variable of the scope changes fastest. Domain sizes 2 and 3 with values 1 and 2 give
  // 2 * 2 + 1 = 5; an empty scope gives 0.
  int address = 0;
  for (int i = isize(scope) - 1; i >= 0; --i) {
    address = address * scope[i]->domain_size() + values[scope[i]->id()];
  }
  return address;
}

long double logAdd(long double a, long double b) {
  // With the larger term first, the exponential is at most 1. The test for zero also keeps two
  // infinities from being subtracted, which would give NaN.
  if (a < b) std::swap(a, b);
  return b == kLogOfZero ? a : a + std::log1p(std::exp(b - a));
}

/// Calls `visit(values, log weight)` for every assignment of non-zero weight that agrees with the evidence.
template <class Visit>
void enumerate(const GM& gm, Visit visit) {
  std::vector<std::vector<long double>> logs;
  for (const Function* function : gm.functions) {
    logs.emplace_back();
    for (const Double& e : function->table()) {
      logs.back().push_back(e.isZero() ? kLogOfZero : std::log(e.value));
    }
  }
  const long double factor =
      gm.mult_factor.isZero() ? kLogOfZero : std::log(gm.mult_factor.value) + gm.log_scale;
  std::vector<int> values;
  // Assigned variables start at their value and `advance` skips them, so they keep it throughout.
  for (const Variable* variable : gm.variables) values.push_back(std::max(variable->value(), 0));
  // Counts like an odometer whose first free variable turns fastest: two free binary variables go
  // 00, 10, 01, 11. Once all have wrapped to 0 it returns false.
  const auto advance = [&] {
    for (const Variable* variable : gm.variables) {
      if (variable->isAssigned()) continue;
      if (++values[variable->id()] < variable->domain_size()) return true;
      values[variable->id()] = 0;
    }
    return false;
  };
  // The body runs before the first advance, so a model with every variable assigned is still
  // visited once.
  do {
    long double weight = factor;
    for (int f = 0; f < isize(logs) && weight != kLogOfZero; ++f) {
      weight += logs[f].at(addressOf(gm.functions[f]->variables(), values));
    }
    if (weight != kLogOfZero) visit(values, weight);
  } while (advance());
}

/// Makes the variables of a shape, and random functions that spare one assignment.
class Generator {
 public:
  Generator(GM& gm, const Shape& shape, int seed) : gm_(gm), shape_(shape), random_(seed) {
    gm.mode = shape.zero_share > 0 ? DET : NO_ZEROS;
    for (int i = 0; i < shape.variables; ++i) {
      const int size = shape.smallest_domain + below(shape.largest_domain - shape.smallest_domain + 1);
      gm.addVariable(size)->setOrigId(i);
      // One value is fixed per variable, and the assignment they form together stays non-zero in
      // each generated table.
      spared_.push_back(below(size));
    }
    gm.copy_of_variables = gm.variables;
  }

  /// Up to `count` of the first `among` variables.
  Scope someVariables(int count, int among) {
    Scope scope;
    // The test of `among` avoids a remainder by zero for the first child of a Bayesian network,
    // which has no earlier variables.
    for (int i = 0; i < count && among > 0; ++i) scope.push_back(gm_.variables[below(among)]);
    return sortedScope(scope);
  }

  Function function(const Scope& scope, double zero_share) {
    Function f(scope, Double());
    for (int address = 0; address < isize(f.table()); ++address) {
      // A share of 0 skips nothing, as uniform() is never negative. A skipped entry keeps its
      // initial Double().
      if (uniform() < zero_share && address != addressOf(scope, spared_)) continue;
      // The exponent lies within half the spread of the size: a size of 0 and a spread of 150 give
      // entries from 10 to the power of -75 up to 75.
      f.table()[address] =
          Double(std::pow(10.0L, shape_.log10_size + shape_.log10_spread * (uniform() - 0.5)));
    }
    return f;
  }

 private:
  int below(int count) { return static_cast<int>(random_() % count); }
  // Scales the generator's 32-bit output into the range from 0 up to but not including 1.
  double uniform() { return random_() * 0x1p-32; }

  GM& gm_;
  Shape shape_;
  std::mt19937 random_;
  std::vector<int> spared_;
};

}  // namespace

GM randomModel(const Shape& shape, int seed) {
  GM gm;
  gm.type = MARKOV;
  Generator generator(gm, shape, seed);
  for (int i = 0; i < shape.functions; ++i) {
    gm.addFunction(
        generator.function(generator.someVariables(shape.arity, shape.variables), shape.zero_share));
  }
  // These are drawn without zeros, and they put each variable into at least one function.
  for (Variable* variable : gm.variables) gm.addFunction(generator.function({variable}, 0));
  return gm;
}

GM randomBayesianNetwork(const Shape& shape, int seed) {
  GM gm;
  Generator generator(gm, shape, seed);
  for (Variable* child : gm.variables) {
    // Only variables with a lower id than the child can be parents, so the network has no cycle.
    const Scope parents = generator.someVariables(shape.arity - 1, child->id());
    Function f = generator.function(unionOf(parents, {child}), shape.zero_share);
    const int rows = tableSize(parents);  // The child has the highest id, so it is the slowest variable.
    for (int row = 0; row < rows; ++row) {
      // Each row of parent values keeps one child value possible, in rotation. With 4 rows and a
      // binary child, row 3 keeps value 1, at address 3 + 4 * 1 = 7.
      Double& kept_possible = f.table()[row + rows * (row % child->domain_size())];
      if (kept_possible.isZero()) kept_possible = Double(1);
    }
    gm.addFunction(CPT(f, child, parents));
  }
  return gm;
}

GM modelOf(const Formula& formula) {
  GM gm;
  gm.type = MARKOV;
  gm.mode = DET;
  for (int i = 0; i < formula.variables; ++i) gm.addVariable(2);
  for (const std::vector<int>& numbers : formula.clauses) {
    // The reference holds only until the next clause is appended, so it is used within this round
    // alone.
    std::vector<Lit>& clause = gm.clauses.emplace_back();
    for (const int number : numbers) clause.push_back(Lit::fromDimacs(number));
    gm.addFunction(Function::clause(clause, gm.variables, gm.max_clause_arity));
  }
  return gm;
}

void forEachModel(const std::vector<Shape>& shapes, int seeds, const std::function<void(GM&)>& check) {
  for (const Shape& shape : shapes) {
    for (int seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
      // Each seed gets a model of its own, so `check` may change it without affecting the next
      // case.
      GM gm = randomModel(shape, seed);
      check(gm);
    }
  }
}

Function* addTable(GM& gm, const std::vector<int>& ids, const std::vector<long double>& entries) {
  std::vector<Double> table(entries.size());
  // Entries follow the order of addressOf, the first id fastest: for two binary variables 00, 10,
  // 01, 11.
  std::ranges::transform(entries, table.begin(), Double::orZero);
  return gm.addFunction(Function(variablesAt(gm.variables, ids), table));
}

std::vector<double> valuesOf(const std::vector<Double>& table) {
  std::vector<double> values;
  for (const Double& entry : table) values.push_back(static_cast<double>(entry.value));
  return values;
}

std::vector<int> shuffledOrder(const GM& gm, int seed) {
  std::vector<int> order = indicesBelow(isize(gm.variables));
  // The generator is seeded afresh, so the same seed and model size repeat the same order.
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

double logSumByEnumeration(const GM& gm) { return logSumsByEnumeration(gm, {})[0]; }

std::vector<double> logSumsByEnumeration(const GM& gm, const Scope& kept) {
  // Starting from the logarithm of zero, an assignment of `kept` that is never visited stays at
  // minus infinity.
  std::vector<long double> sums(tableSize(kept), kLogOfZero);
  enumerate(gm, [&](const std::vector<int>& values, long double weight) {
    long double& sum = sums[addressOf(kept, values)];
    sum = logAdd(sum, weight);
  });
  return {sums.begin(), sums.end()};
}

Probabilities marginalsByEnumeration(const GM& gm) {
  // A first pass finds the total, by which the second divides each weight before adding it up. If
  // no assignment is possible, nothing is visited and the marginals stay 0.
  const double total = logSumByEnumeration(gm);
  Probabilities marginals;
  for (const Variable* variable : gm.variables) marginals.emplace_back(variable->domain_size());
  enumerate(gm, [&](const std::vector<int>& values, long double weight) {
    const auto probability = static_cast<double>(std::exp(weight - total));
    for (int var = 0; var < isize(values); ++var) marginals[var][values[var]] += probability;
  });
  return marginals;
}

Probabilities parseMarginals(const std::string& line) {
  std::istringstream in(line);
  // The line holds the number of variables, then for each its domain size and probabilities: "2 2
  // 0.25 0.75 1 1" gives {0.25, 0.75} and {1}.
  int count = 0;
  in >> count;
  Probabilities marginals(count);
  for (std::vector<double>& marginal : marginals) {
    in >> count;
    marginal.resize(count);
    for (double& probability : marginal) in >> probability;
  }
  // The stream is tested before the trailing space is skipped, as skipping at the end of the text
  // may itself set the fail bit.
  EXPECT_TRUE(in && (in >> std::ws).eof()) << line;
  return marginals;
}

Probabilities probabilitiesOf(const Marginals& marginals) {
  Probabilities probabilities;
  // Taken by value, because normalising changes the table in place.
  for (std::vector<Double> table : marginals) {
    normalize_table(table);
    probabilities.push_back(valuesOf(table));
  }
  return probabilities;
}

Probabilities probabilitiesOf(const std::vector<Function>& marginals) {
  Probabilities probabilities;
  // Copied as they stand, so these tables must already be normalised.
  for (const Function& marginal : marginals) probabilities.push_back(valuesOf(marginal.table()));
  return probabilities;
}

void expectNear(const Probabilities& actual, const Probabilities& expected, double tolerance) {
  // A size mismatch leaves the function here, which keeps the indexing below within both tables.
  ASSERT_EQ(actual.size(), expected.size());
  for (int var = 0; var < isize(actual); ++var) {
    ASSERT_EQ(actual[var].size(), expected[var].size()) << "variable " << var;
    for (int value = 0; value < isize(actual[var]); ++value) {
      EXPECT_NEAR(actual[var][value], expected[var][value], tolerance)
          << "variable " << var << " = " << value;
    }
  }
}

void expectSameLog(long double actual, double expected, double tolerance) {
  // The difference of two equal infinities is NaN, so nearness cannot be measured and equality is
  // asked for instead.
  if (std::isinf(expected)) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(static_cast<double>(actual), expected, tolerance);
  }
}

}  // namespace skeinwalk
