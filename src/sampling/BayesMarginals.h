#pragma once

#include <ostream>
#include <vector>

#include "model/Graph.h"
#include "model/MarginalSums.h"
#include "sampling/CutsetSampler.h"

// The marginals of a whole Bayesian network from samples of its pruned copy.

namespace skeinwalk {

/// Completes samples of the reduced model on the full network, and counts them there. The reduced model is a
/// `makeCopy` of `other_gm` that has since been pruned and reduced; the evidence of `other_gm` is assigned.
class FullNetwork {
 public:
  FullNetwork(const GM& gm, GM& other_gm);

  /// The reduced model's variables must hold a sample. The pruned ones are drawn forward from their tables,
  /// which is their posterior, since none of them has an observed descendant. Every variable of the network
  /// then counts `weight` at its value.
  void updateMarginals(const LogDouble& weight, myRandom& random);

  /// Writes "Printing marginals" to standard output, and the normalised marginals of every variable of the
  /// network to `out`. An evidence variable's is 1 at its observed value, whatever has been counted.
  void printMarginals(std::ostream& out) const;

 private:
  Variable& counterpart(const Variable& reduced) const;
  void drawForward(int var, myRandom& random);

  GM& other_gm_;
  Scope unobserved_;
  Scope sources_;
  std::vector<int> topological_order_;
  MarginalSums other_marginals_;
  std::vector<Double> row_;
};

/// Reweighs full samples of the reduced model `gm` against the sampler's cache, and counts each on the full
/// network with its lower weight. With `print`, then writes the network's marginals to `out`. Leaves every
/// variable of `gm` unassigned.
void purgeORStoreBayesMarginals(GM& gm, FullNetwork& network, CutsetSampler& sampler,
                                const std::vector<CutsetSample>& all_samples, std::ostream& out, bool print);

}  // namespace skeinwalk
