/*
 * Estimates the marginals of a full Bayesian network from samples drawn on a reduced copy. Samples
 * are drawn in batches, and each batch is reweighed against the sampler's cache before it is
 * counted. Counting copies a sample's values to the full network, draws the variables still open
 * from parents to children, and adds the weight to the sums. Afterwards only the evidence stays
 * assigned there, which is the state that the next sample and the printing rely on.
 */
#include "sampling/BayesMarginals.h"

#include <iostream>

#include "model/Encoding.h"
#include "sampling/ConsistentSampler.h"
#include "sampling/MarginalSampling.h"
#include "sampling/RBSkeinwalk.h"

namespace skeinwalk {

// Must run while only the evidence of the full network is assigned, since `unobserved_` is fixed
// here and later decides what is cleared after each sample.
FullNetwork::FullNetwork(const GM& gm, GM& other_gm)
    : other_gm_(other_gm),
      unobserved_(unassignedPart(other_gm.variables)),
      other_marginals_(other_gm.variables) {
  // Besides the reduced model's own variables, those that reduction fixed have values to hand on.
  sources_ = gm.variables;
  std::ranges::copy_if(gm.copy_of_variables, std::back_inserter(sources_),
                       [](const Variable* x) { return x->id() == -1 && x->isAssigned(); });
  // A source whose counterpart is evidence is dropped, so that no sample overwrites an observed
  // value.
  std::erase_if(sources_, [&](const Variable* x) { return counterpart(*x).isAssigned(); });

  Graph graph;
  graph.makeDirectedGraph(&other_gm);
  graph.getTopologicalOrdering(topological_order_);
}

void FullNetwork::updateMarginals(const LogDouble& weight, myRandom& random) {
  for (const Variable* source : sources_) {
    ensure(source->isAssigned(), "gm.variables[i]->value()!=-1");
    // The reduced variable's values may have been renumbered. If only values 1 and 3 of its first
    // domain are left, its value 1 is handed on as 3.
    counterpart(*source).assign(source->valueAsRead(source->value()));
  }
  // Parents come before children in this order, so a table has just its own variable open when its
  // turn comes.
  for (const int var : topological_order_) {
    if (!other_gm_.variables[var]->isAssigned()) drawForward(var, random);
  }
  for (const Function* f : other_gm_.functions) ensure(!f->currentEntry().isZero(), "!mult_value.isZero()");
  other_marginals_.add(weight);
  unassignAll(unobserved_);
}

void FullNetwork::printMarginals(std::ostream& out) const {
  std::cout << "Printing marginals\n";
  out << other_gm_.variables.size() << ' ';
  for (const Variable* variable : other_gm_.variables) {
    // A copy, so that normalising leaves the running sums as they are.
    std::vector<Double> marginal = other_marginals_.tables()[variable->id()];
    if (!contains(unobserved_, variable)) {
      std::ranges::fill(marginal, Double());
      marginal[variable->value()] = Double(1);
    }
    normalize_table(marginal);
    out << marginal.size() << ' ';
    for (const Double& probability : marginal) out << probability << ' ';
  }
  out << std::endl;
}

Variable& FullNetwork::counterpart(const Variable& reduced) const {
  ensure(reduced.orig_id() >= 0 && reduced.orig_id() < isize(other_gm_.variables),
         "orig_id() is in other_gm");
  return *other_gm_.variables[reduced.orig_id()];
}

void FullNetwork::drawForward(int var, myRandom& random) {
  Variable* variable = other_gm_.variables[var];
  const Function& table = *other_gm_.functions.at(var);
  ensure(contains(table.variables(), variable), "found");
  ensure(unassignedPart(table.variables()).size() == 1,
         "other_gm.functions[var]->variables()[j]->value()!=-1");
  table.readRow(variable, row_);
  // An all-zero row gives -1, which leaves the variable unassigned and fails the next check.
  variable->assign(generateSample(row_, random, true));
  ensure(variable->isAssigned(), "other_gm.variables[var]->value()!=-1");
}

void purgeORStoreBayesMarginals(GM& gm, FullNetwork& network, CutsetSampler& sampler,
                                const std::vector<CutsetSample>& all_samples, std::ostream& out, bool print) {
  purgeORStoreMarginals(gm, sampler, all_samples, [&](const WeightBounds& weight) {
    // Forward draws take their numbers from the sampler's own generator, so they are part of the
    // same repeatable stream.
    network.updateMarginals(weight.lower, sampler.random);
  });
  if (print) network.printMarginals(out);
}

void RBSkeinwalk::computeBayesBeliefsApp(GM& gm, GM& other_gm, JG& jg, int p, const std::vector<int>& order,
                                         long time_bound, std::vector<int>& sampled, int max_restarts) {
  timer = Timer();
  FullNetwork network(gm, other_gm);
  PrefixSolver solver = prefixSolverFor(gm);
  if (!solver.isSatisfiable() || gm.mult_factor.isZero()) return network.printMarginals(*out);
  ConsistentSampler sampler(solver, gm, jg, p, order, sampled, max_restarts, COS_SAMPLER);

  for (bool timed = false; !timed;) {
    std::vector<CutsetSample> batch;
    do {
      batch.push_back(drawFullSample(sampler, gm, order));
      // Tested after each draw, so a batch holds at least one sample. The batch during which time
      // runs out is still counted, and it is the one that triggers the printing.
      timed = timer.timeout(time_bound);
    } while (!timed && isize(batch) < interval);
    purgeORStoreBayesMarginals(gm, network, sampler, batch, *out, timed);
    // Only between batches: the samples of a batch are reweighed with what the cache has learnt,
    // so it must last until then.
    if (sampler.cacheBytes() > kLargestMarginalCacheBytes) sampler.resetCache();
  }
}

}  // namespace skeinwalk
