#pragma once

#include <vector>

#include "sampling/CutsetSampler.h"
#include "sat/cdcl/PrefixSolver.h"

namespace skeinwalk {

/// Tests values against the encoding of the model's zeros. Every value that the proposal allows gets a test
/// with a restart budget; only one that is drawn while still undecided gets a test without.
class ConsistentSampler final : public CutsetSampler {
 public:
  /// `solver` comes from `prefixSolverFor(gm)`, and must be satisfiable.
  ConsistentSampler(PrefixSolver& solver, GM& gm, JG& jg, int p, const std::vector<int>& order,
                    std::vector<int>& sampled, int max_restarts, SAMPLER_TYPE type = POS_SAMPLER)
      : CutsetSampler(gm, jg, p, order, sampled, type), solver_(solver), max_restarts_(max_restarts) {}

 private:
  void beginSample() override { solver_.clear(); }
  std::optional<int> testCheaply(int var, Row& row) override;
  bool confirm(int var, int value) override;
  bool interrupted() const override { return solver_.interrupted(); }
  void accept(int var, int value) override { solver_.push(gm_.literalOf(var, value)); }

  PrefixSolver& solver_;
  int max_restarts_;
};

/// Decides a drawn value, whose literal is given, by the cache or else by the solver. If it is consistent,
/// the cache's cursor moves below it. False, and nothing learnt, when the solver's deadline cuts the test
/// short.
bool isConsistent(int var, int value, Lit literal, ORStore& store, PrefixSolver& solver);

}  // namespace skeinwalk
