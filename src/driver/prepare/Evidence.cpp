// Absorbing observed values, with and without pruning.

#include <iostream>

#include "model/GM.h"
#include "model/Graph.h"

namespace skeinwalk {
namespace {

/// In a Bayesian network, whatever is no ancestor of an observation sums to 1.
std::vector<bool> relevantVariables(const GM& gm, const std::vector<int>& evidence) {
  std::vector<bool> relevant(gm.variables.size(), true);
  // Without a direction there is no ancestor to look for, so a Markov network keeps everything.
  if (gm.type == MARKOV) return relevant;
  Graph graph;
  graph.makeDirectedGraph(&gm);
  graph.findRelevantNodes(relevant, evidence);
  std::cerr << "Number of Relevant nodes = " << std::count(relevant.begin(), relevant.end(), true)
            << " out of " << gm.variables.size() << std::endl;
  return relevant;
}

}  // namespace

// `evidence` only decides what is relevant. The observed variables must already carry their
// values, as absorbing works on what is assigned.
void GM::removeIrrelevantNetwork(const std::vector<int>& evidence) {
  const std::vector<bool> relevant = relevantVariables(*this, evidence);
  const auto isIrrelevant = [&](const Variable* variable) {
    // A variable with id -1 is outside the model and would index out of range.
    return variable->id() != -1 && !relevant[variable->id()];
  };
  resetFactor();
  // Irrelevant functions go before the values are absorbed, so no work is spent on them. The
  // variables go last, because `relevant` is looked up by their ids.
  removeFunctions([&](const Function& f) { return std::ranges::any_of(f.variables(), isIrrelevant); });
  absorbAssignedValues();
  removeVariables([&](const Variable& variable) { return variable.isAssigned() || isIrrelevant(&variable); });
}

// Nothing is pruned here, and only the values already assigned count.
void GM::setEvidenceBeliefsUAI08(const std::vector<int>& /*evidence*/) {
  resetFactor();
  absorbAssignedValues();
  for (Variable* variable : variables) {
    if (variable->isAssigned()) variable->shrinkToValue();
  }
  removeVariables(&Variable::isAssigned);
}

}  // namespace skeinwalk
