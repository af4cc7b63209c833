#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "sampling/CutsetSampler.h"
#include "sat/cdcl/Solver.h"

// Sampling against a CNF file whose variable v + 1 is the model's two-valued variable v.

namespace skeinwalk {

inline Lit literalOfValue(int var, int value) { return Lit(var, value == 0); }

/// Loads the file into an empty solver, which then has exactly the model's variables.
void loadFormula(const std::string& cnf_file, const GM& gm, Solver& solver);

/// Draws a cutset from a `COS` or `COSP` proposal, with every SAT test under a restart budget.
class FormulaSampler : public CutsetSampler {
 public:
  /// The formula must be satisfiable.
  FormulaSampler(GM& gm, JG& jg, const std::string& cnf_file, int p, const std::vector<int>& order,
                 std::vector<int>& sampled, int restarts);

 protected:
  /// Gives `l_Undef` also when the cache made the test needless.
  lbool fillCache(int var, int value);

  void beginSample() override { assumptions_.clear(); }
  bool confirm(int var, int value) override;
  void accept(int var, int value) override { assumptions_.push(literalOfValue(var, value)); }

  Solver solver_;

 private:
  vec<Lit> assumptions_;
  int restarts_;
};

/// Clamps every entry of the proposal into [0.1, 0.9], which bounds the weights where it is badly wrong.
class ClampedSampler final : public FormulaSampler {
 public:
  using FormulaSampler::FormulaSampler;

 private:
  std::optional<int> testCheaply(int var, Row& row) override;
  Double entryOfGood(const Double& entry) const override;
};

/// Takes the proposal as it is, and draws nothing for a variable that the solver has found to be fixed.
class SolutionSampler final : public FormulaSampler {
 public:
  using FormulaSampler::FormulaSampler;

  /// Also assigns the fixed variables outside the cutset.
  void assignImplied() const;

 private:
  void beginSample() override;
  std::optional<int> testCheaply(int var, Row& row) override;
  void accept(int var, int value) override;

  std::set<Lit> implied_assignments_;
  std::array<std::set<Lit>, 2> implied_with_value_;
};

/// Decides a drawn value, whose literal ends `lits`, by the cache or else by the solver. If it is consistent,
/// the cache's cursor moves below it. A value still undecided after 50 restarts counts as refuted, and the
/// other one as proven.
bool isConsistentSAT(int var, int value, const vec<Lit>& lits, ORStore& store, Solver& solver);

}  // namespace skeinwalk
