#pragma once

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/GM.h"
#include "testing/Formulas.h"

// Small seeded models, and the oracle that the engines are held against: plain enumeration, which shares no
// arithmetic and no addressing with them.

namespace skeinwalk {

struct Shape {
  const char* name = "";
  int variables = 8;
  int functions = 10;  ///< Beside one unary function per variable.
  int arity = 3;       ///< At most.
  int smallest_domain = 2;
  int largest_domain = 2;
  double zero_share = 0;
  double log10_size = 0;    ///< The entries lie around 10 to this power,
  double log10_spread = 1;  ///< at most this many orders of magnitude apart.
};

inline constexpr Shape kPositive{.name = "positive"};
inline constexpr Shape kWithZeros{.name = "with zeros", .variables = 9, .functions = 12, .zero_share = 0.25};
inline constexpr Shape kMixedDomains{
    .name = "mixed domains", .variables = 7, .smallest_domain = 1, .largest_domain = 4, .zero_share = 0.15};
inline constexpr Shape kTinyWeights{.name = "tiny weights", .zero_share = 0.15, .log10_size = -900};
inline constexpr Shape kHugeWeights{.name = "huge weights", .zero_share = 0.15, .log10_size = 900};
inline constexpr Shape kFarApart{
    .name = "far apart", .largest_domain = 3, .zero_share = 0.1, .log10_spread = 6000};
/// Spread such that products cross the limit of a scaled table back and forth.
inline constexpr Shape kNearTheLimit{.name = "near the limit", .zero_share = 0.1, .log10_spread = 150};
inline const std::vector<Shape> kAllShapes{kPositive,    kWithZeros, kMixedDomains, kTinyWeights,
                                           kHugeWeights, kFarApart,  kNearTheLimit};

/// A Markov network. One assignment is spared every zero, so the model is consistent.
GM randomModel(const Shape& shape, int seed);
/// Variable i has up to `shape.arity - 1` parents among the earlier ones.
GM randomBayesianNetwork(const Shape& shape, int seed);
/// Two-valued variables, the clauses, and one function per clause.
GM modelOf(const Formula& formula);
/// Runs `check` on the models of several seeds of each shape, naming the case on failure.
void forEachModel(const std::vector<Shape>& shapes, int seeds, const std::function<void(GM&)>& check);

/// Appends a function over the variables of the given ascending ids; 0 is a zero entry.
Function* addTable(GM& gm, const std::vector<int>& ids, const std::vector<long double>& entries);
std::vector<double> valuesOf(const std::vector<Double>& table);
std::vector<int> shuffledOrder(const GM& gm, int seed);

using Probabilities = std::vector<std::vector<double>>;

/// The natural logarithm of the sum over the unassigned variables, the model's factor included.
double logSumByEnumeration(const GM& gm);
/// The same for each assignment of `kept`, in the order of a table over it.
std::vector<double> logSumsByEnumeration(const GM& gm, const Scope& kept);
/// Given the assigned variables, whose own marginals are 1 at their values.
Probabilities marginalsByEnumeration(const GM& gm);

/// Reads a line of the marginal output.
Probabilities parseMarginals(const std::string& line);
/// Each table normalised.
Probabilities probabilitiesOf(const Marginals& marginals);
Probabilities probabilitiesOf(const std::vector<Function>& marginals);
void expectNear(const Probabilities& actual, const Probabilities& expected, double tolerance);
/// Logarithms, of which minus infinity must be met exactly.
void expectSameLog(long double actual, double expected, double tolerance = 1e-8);

}  // namespace skeinwalk
