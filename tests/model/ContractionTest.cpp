#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "model/Contraction.h"
#include "model/Double.h"
#include "model/Variable.h"
#include "testing/Fixtures.h"

namespace skeinwalk {
namespace {

/// Variables by name: a letter for each, its domain size after it ("a2 b3").
class Shapes : public ::testing::Test {
 protected:
  Scope scope(const std::string& names) {
    Scope out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == ' ') continue;
      const int domain = names[i + 1] - '0';
      std::unique_ptr<Variable>& variable = variables_[names[i] - 'a'];
      if (!variable) variable = std::make_unique<Variable>(names[i] - 'a', std::vector<int>(domain));
      out.push_back(variable.get());
      ++i;
    }
    return out;
  }

  /// So that a letter may stand for a variable of another domain size in the next case.
  void forgetVariables() { variables_ = {}; }

  std::array<std::unique_ptr<Variable>, 26> variables_;
};

/// Where an assignment, the first variable of `variables` counting fastest, lies in `scope`.
int addressIn(const Scope& scope, const Scope& variables, int index) {
  int address = 0;
  for (const Variable* variable : variables) {
    address += index % variable->domain_size() * strideOf(variable, scope);
    index /= variable->domain_size();
  }
  return address;
}

/// Every entry is the sum that a plain loop gives, to the last bit: the terms in the order of the summed
/// variables, those of the first input first, the first counting fastest. The shapes give runs that are
/// contiguous, constant or scattered in each input, pairs of two and four read along or held still by
/// each, and runs that end inside a block, inside a vector of pairs or on a single pair.
TEST_F(Shapes, EveryKernelAddsTheTermsAsAPlainLoopDoes) {
  struct Case {
    std::string a, b, kept;
  };
  const Case cases[] = {
      {"a2 c2 d2 e2 f2 g2 h2 s2", "b2 c2 e2 g2 s2 t2", "a2 b2 c2 d2 e2 f2 g2 h2"},
      {"b2 c2 e2 g2 s2 t2", "a2 c2 d2 e2 f2 g2 h2 s2", "a2 b2 c2 d2 e2 f2 g2 h2"},
      {"a2 b2 d2 f2 h2 s2 t2", "a2 b2 c2 e2 g2 s2 t2 u2", "a2 b2 c2 d2 e2 f2 g2 h2"},
      {"a2 b2 d2 f2 s2", "c2 e2 g2 s2 t2", "a2 b2 c2 d2 e2 f2 g2"},
      {"a2 c3 e2 s2", "b3 c3 s2 t3", "a2 b3 c3 e2"},
      {"a4 c3 s2", "b2 s2 t2", "a4 b2 c3"},
      {"a2 c2 s2 t2 u2", "b2 c2 s2 t2 u2", "a2 b2 c2"},
      {"a2 b2 c2 d2 s2", "a2 b2 c2 d2 s2 t2 u2", "a2 b2 c2 d2"},
      {"a2 b2 c2 s2 t2 u2", "d2 e2 s2", "a2 b2 c2 d2 e2"},
      {"a2 s2 t2", "b2 s2 t2", ""},
      // Pairs in runs that end in part of a block, in part of a vector and on a single entry.
      {"c3 s2", "a2 s2 c3 t2", "a2 c3"},
      {"a2 s2 c7", "s2 c7", "a2 c7"},
      {"a2 c9 s2", "a2 s2 c9", "a2 c9"},
      {"c6", "a2 c6", "a2 c6"},
      {"a4 s3 c5", "a4 c5 s3", "a4 c5"},
      {"c3 s2", "a4 s2 c3", "a4 c3"},
      {"a4 c3 s2 t2", "c3 d2 s2", "a4 c3 d2"},
      // Pairs whose run holds still in one input, or lies there entry after entry.
      {"c2 d2 e2 s2 t2", "a2 s2 c2 d2 e2 t2", "a2 c2 d2 e2"},
      {"a2 s2 c2 d2 t2", "c2 d2 s2 t2", "a2 c2 d2"},
      {"a2 s2", "a2 s2 c5", "a2 c5"},
      {"s2 t2", "a2 s2 c5", "a2 c5"},
      {"s2 t2", "a4 s2 c3", "a4 c3"},
      {"a4 s2", "a4 s2 c5", "a4 c5"},
      {"c3 d2 s2", "a4 s2 c3 d2", "a4 c3 d2"},
      // Runs as short as a regular run may be.
      {"d3 s2", "a2 b2 c2 s2 d3", "a2 b2 c2 d3"},
      {"d3", "a2 b2 c2 d3", "a2 b2 c2 d3"},
      {"c2 s2 b2 a2", "b2 a2 c2 s2", "a2 b2 c2"},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> entry(0.25, 4);
  for (const Case& shape : cases) {
    SCOPED_TRACE(shape.a + " | " + shape.b + " -> " + shape.kept);
    forgetVariables();
    const Scope a = scope(shape.a);
    const Scope b = scope(shape.b);
    const Scope kept = scope(shape.kept);
    Scope summed;
    for (const Scope* input : {&a, &b}) {
      for (Variable* variable : *input) {
        if (!contains(kept, variable) && !contains(summed, variable)) summed.push_back(variable);
      }
    }
    std::vector<Double> entries_a(tableSize(a));
    std::vector<Double> entries_b(tableSize(b));
    for (Double& x : entries_a) x = Double(entry(random));
    for (Double& x : entries_b) x = Double(entry(random));
    LogTable out;
    const LogTable table_a(entries_a);
    const LogTable table_b(entries_b);
    Contraction(a, b, kept).apply({&table_a}, {&table_b}, out);
    ASSERT_EQ(out.size(), tableSize(kept));
    for (int k = 0; k < tableSize(kept); ++k) {
      double sum = 0;
      for (int t = 0; t < tableSize(summed); ++t) {
        sum += static_cast<double>(entries_a[addressIn(a, kept, k) + addressIn(a, summed, t)].value) *
               static_cast<double>(entries_b[addressIn(b, kept, k) + addressIn(b, summed, t)].value);
      }
      ASSERT_EQ(out[k].log(), 0.0L + std::log(sum)) << "entry " << k;
    }
  }
}

}  // namespace
}  // namespace skeinwalk
