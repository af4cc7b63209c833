/*
 * Builds benchmark models out of two-valued variables and clauses, and computes some of their true
 * counts separately. A builder first adds its variables with their priors, mostly through
 * coinFlips, because clauses name variables by their index in the model. The constraints then go
 * in through addClause and addExactlyOne, and the index arithmetic of each builder must agree with
 * the number of variables it made. The random builders take their numbers from one generator per
 * call, so adding, dropping or moving a draw changes every model that follows from the seed.
 */
#include "GeneratedModels.h"

#include <cmath>
#include <map>
#include <random>

namespace skeinwalk {
namespace {

GM coinFlips(int count) {
  GM gm;
  gm.type = MARKOV;
  gm.mode = DET;
  for (int i = 0; i < count; ++i) gm.addFunction(Function::uniform(gm.addVariable(2)));
  return gm;
}

void addClause(GM& gm, const std::vector<Lit>& clause) {
  gm.addFunction(Function::clause(clause, gm.variables, gm.max_clause_arity));
}

// One clause asks for at least one true literal and a clause for each pair forbids two, so n
// literals cost 1 + n(n - 1)/2 clauses: 29 for a line of 8.
void addExactlyOne(GM& gm, const std::vector<Lit>& literals) {
  addClause(gm, literals);
  for (int i = 0; i < isize(literals); ++i) {
    for (int j = 0; j < i; ++j) addClause(gm, {~literals[i], ~literals[j]});
  }
}

/// Three distinct variables with random signs; drawn again while `accept` refuses them.
template <class Accept>
GM random3CnfWhere(int variables, double ratio, std::mt19937& random, const Accept& accept) {
  // Needs at least three variables, because the loop below draws until it has three distinct ones.
  GM gm = coinFlips(variables);
  const int count = static_cast<int>(std::lround(ratio * variables));
  for (int i = 0; i < count; ++i) {
    std::vector<Lit> clause;
    do {
      // A refused clause is thrown away whole, variables and signs, which keeps the accepted ones
      // uniform among those that pass.
      clause.clear();
      while (isize(clause) < 3) {
        const Lit literal(static_cast<int>(random() % variables), random() % 2 == 0);
        if (std::ranges::none_of(clause, [&](Lit other) { return other.var() == literal.var(); })) {
          clause.push_back(literal);
        }
      }
    } while (!accept(clause));
    addClause(gm, clause);
  }
  return gm;
}

}  // namespace

GM random3Cnf(int variables, double ratio, unsigned seed) {
  std::mt19937 random(seed);
  return random3CnfWhere(variables, ratio, random, [](const std::vector<Lit>&) { return true; });
}

GM plantedRandom3Cnf(int variables, double ratio, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<bool> hidden(variables);
  for (int var = 0; var < variables; ++var) hidden[var] = random() % 2 == 0;
  return random3CnfWhere(variables, ratio, random, [&](const std::vector<Lit>& clause) {
    // A literal holds when its variable's value differs from its sign, the sign being true for a
    // negated literal. A random clause fails this with probability 1/8.
    return std::ranges::any_of(clause, [&](Lit literal) { return hidden[literal.var()] != literal.sign(); });
  });
}

GM pigeonHoleBesideGrid(int holes, int width, int height) {
  GM gm = independentSets(width, height);
  const int first = isize(gm.variables);
  const int pigeons = holes + 1;
  for (int i = 0; i < pigeons * pigeons; ++i) gm.addFunction(Function::uniform(gm.addVariable(2)));
  // The new variables form a square matrix after the grid's, one row per pigeon. With 8 holes on a
  // 12 x 12 grid, first is 144 and 81 variables follow.
  const auto sits = [&](int pigeon, int hole) { return Lit(first + pigeon * pigeons + hole); };
  for (int pigeon = 0; pigeon < pigeons; ++pigeon) {
    std::vector<Lit> somewhere;
    for (int hole = 0; hole < pigeons; ++hole) {
      somewhere.push_back(sits(pigeon, hole));
      // Multiplying before dividing spreads the cells evenly: for 9 holes on 144 cells they are 0,
      // 16, 32 and so on up to 128.
      const Lit closed(hole * width * height / pigeons);
      addClause(gm, {~closed, ~sits(pigeon, hole)});
      for (int other = 0; other < pigeon; ++other) addClause(gm, {~sits(pigeon, hole), ~sits(other, hole)});
    }
    // No clause keeps a pigeon out of a second hole, and none is needed: with as many holes as
    // pigeons and no sharing, each pigeon has exactly one.
    addClause(gm, somewhere);
  }
  return gm;
}

GM independentSets(int width, int height) {
  GM gm = coinFlips(width * height);
  for (int cell = 0; cell < width * height; ++cell) {
    // Looking only left and up adds each neighbouring pair once. The first column has no left
    // neighbour, so a grid of width 1 becomes a plain chain.
    if (cell % width > 0) addClause(gm, {~Lit(cell), ~Lit(cell - 1)});
    if (cell >= width) addClause(gm, {~Lit(cell), ~Lit(cell - width)});
  }
  return gm;
}

GM weightedIndependentSets(int width, int height, double low, double high, unsigned seed, bool rare) {
  GM gm;
  gm.type = MARKOV;
  gm.mode = DET;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> prior(low, high);
  std::uniform_real_distribution<double> exponent(0, 4);
  for (int cell = 0; cell < width * height; ++cell) {
    // With rare, p lies between 0.0001 and 1, and u = 0 leaves a weight of zero for false.
    const double p = rare ? std::pow(10.0, -exponent(random)) : prior(random);
    gm.addFunction(Function({gm.addVariable(2)}, {Double::orZero(1 - p), Double::orZero(p)}));
  }
  for (int cell = 0; cell < width * height; ++cell) {
    if (cell % width > 0) addClause(gm, {~Lit(cell), ~Lit(cell - 1)});
    if (cell >= width) addClause(gm, {~Lit(cell), ~Lit(cell - width)});
  }
  return gm;
}

GM dominoTilings(int side) {
  // There are side x (side - 1) places in each direction, 480 in all for side 16. The loop below
  // must number exactly that many.
  GM gm = coinFlips(2 * side * (side - 1));
  std::vector<std::vector<Lit>> covering(side * side);
  int places = 0;
  const auto place = [&](int a, int b) {
    for (const int square : {a, b}) covering[square].emplace_back(places);
    ++places;
  };
  for (int square = 0; square < side * side; ++square) {
    if (square % side > 0) place(square, square - 1);
    if (square >= side) place(square, square - side);
  }
  for (const std::vector<Lit>& dominoes : covering) addExactlyOne(gm, dominoes);
  return gm;
}

GM latinSquares(int side) {
  GM gm = coinFlips(side * side * side);
  for (const int stride : {1, side, side * side}) {
    for (int first = 0; first < isize(gm.variables); ++first) {
      if (first / stride % side != 0) continue;
      std::vector<Lit> line;
      for (int i = 0; i < side; ++i) line.emplace_back(first + i * stride);
      addExactlyOne(gm, line);
    }
  }
  return gm;
}

GM wideRandomClauses(int variables, int count, int arity, unsigned seed) {
  GM gm = randomClauses(variables, static_cast<double>(count) / variables, arity, seed);
  // As the reader leaves them: the clauses belong to every variable, and a clause too wide for a table
  // marks the model as one whose wide clauses must be split.
  gm.clause_variables = gm.variables;
  gm.missing_tables =
      std::ranges::any_of(gm.functions, [](const Function* function) { return !function->hasTable(); });
  return gm;
}

GM randomClauses(int variables, double ratio, int arity, unsigned seed) {
  GM gm = coinFlips(variables);
  std::mt19937 random(seed);
  const auto count = static_cast<long>(ratio * variables);
  for (long i = 0; i < count; ++i) {
    std::vector<Lit> clause;
    // Ends only if arity is at most the number of variables. Unlike in random3CnfWhere, a sign is
    // drawn only for an accepted variable, so equal seeds need not give equal clauses.
    while (isize(clause) < arity) {
      const auto var = static_cast<int>(random() % static_cast<unsigned>(variables));
      if (std::ranges::none_of(clause, [&](Lit literal) { return literal.var() == var; })) {
        clause.emplace_back(var, random() % 2 == 0);
      }
    }
    // The function must be made before the next line moves the literals away.
    addClause(gm, clause);
    gm.clauses.push_back(std::move(clause));
  }
  return gm;
}

// Cell by cell, counting the ways to reach each state of the last `width` cells.
double log10IndependentSets(int width, int height) {
  // Bit c of a state is the latest cell seen in column c. The shares are scaled to sum to 1 after
  // each cell and the factor goes into the logarithm, since the plain counts would overflow a
  // double on large grids. For a chain of two cells the totals are 2 and 1.5, whose product is the
  // 3 independent sets.
  std::map<unsigned, double> shares{{0, 1}};
  double log10_count = 0;
  for (int cell = 0; cell < width * height; ++cell) {
    const unsigned own = 1U << (cell % width);
    std::map<unsigned, double> next;
    double total = 0;
    for (const auto& [state, share] : shares) {
      // Before the update, the cell's own bit still holds the cell above and the bit below it the
      // left neighbour. In column 0 the shift gives 0, so the previous row's last cell is not
      // taken for a neighbour.
      const bool may_be_true = (state & (own | own >> 1)) == 0;
      next[state & ~own] += share;
      if (may_be_true) next[state | own] += share;
      total += may_be_true ? 2 * share : share;
    }
    for (auto& [state, share] : next) share /= total;
    shares = std::move(next);
    log10_count += std::log10(total);
  }
  return log10_count;
}

// The classical product formula.
double log10DominoTilings(int even_side) {
  // For side 2 the only factor is term(1) + term(1) = 1 + 1, the two tilings of a 2 x 2 board. The
  // loops stop at half the side, which must therefore be even.
  const auto term = [&](int k) { return 2 + 2 * std::cos(2 * std::numbers::pi * k / (even_side + 1)); };
  double log10_count = 0;
  for (int j = 1; j <= even_side / 2; ++j) {
    for (int k = 1; k <= even_side / 2; ++k) log10_count += std::log10(term(j) + term(k));
  }
  return log10_count;
}

}  // namespace skeinwalk
