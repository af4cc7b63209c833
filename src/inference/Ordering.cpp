/*
 * Turns a model's functions into an elimination order with its clusters, width and cost estimate.
 * The constructor connects the variables of each function in a graph; `eliminate` then takes out
 * one variable at a time and records its cluster. The greedy methods pick the next variable from a
 * tournament of scores, which they refresh with what the graph reports as changed. The `GM`
 * methods each run one `Ordering` and move its results out, so any test of whether it was
 * completed has to come before that.
 */
#include "inference/Ordering.h"

#include <cstdlib>
#include <iostream>

#include "model/MyRandom.h"
#include "support/Check.h"
#include "support/Tournament.h"

namespace skeinwalk {
namespace {

/// Moves the results out; gives the width.
int handOver(Ordering& ordering, std::vector<int>& order, Clusters& clusters, double& estimate) {
  order = std::move(ordering.order);
  clusters = std::move(ordering.clusters);
  estimate = ordering.estimate;
  return ordering.width;
}

void reportAndHandOver(Ordering& ordering, std::vector<int>& order, Clusters& clusters, double& estimate) {
  std::cerr << "Max cluster size =" << ordering.width << "\nEstimate  = " << ordering.estimate << std::endl;
  handOver(ordering, order, clusters, estimate);
}

}  // namespace

Ordering::Ordering(const Scope& variables, const std::vector<Function*>& functions,
                   const std::vector<int>& left_out, const Deadline& deadline)
    : domain_sizes_(domainSizes(variables)), graph_(domain_sizes_, deadline) {
  const std::vector<bool> is_left_out = flagsOf(left_out, isize(variables));
  for (const Function* function : functions) {
    // In the filter below, the test for -1 must stay first: `at(-1)` would throw.
    std::vector<int> scope = idsOf(function->variables());
    // A function without a table keeps variables that have left the model.
    std::erase_if(scope, [&](int var) { return var == -1 || is_left_out.at(var); });
    graph_.connect(scope);
  }
}

void Ordering::eliminate(int var) {
  std::vector<int> cluster = graph_.eliminate(var);
  // The binary search needs the graph's list of neighbours in ascending order, and inserting at
  // that place keeps the cluster sorted.
  cluster.insert(std::ranges::lower_bound(cluster, var), var);
  // A cluster with domain sizes 2, 3 and 2 adds 12 to the estimate. The product is in floating
  // point because integers would overflow: 64 binary variables already give 2^64.
  long double size = 1;
  for (const int member : cluster) size *= domain_sizes_[member];
  estimate = static_cast<double>(estimate + size);
  width = std::max(width, isize(cluster));
  order.push_back(var);
  clusters.push_back(std::move(cluster));
}

bool Ordering::interrupted() const { return graph_.interrupted(); }

void Ordering::eliminateAlong(const std::vector<int>& given) {
  for (const int var : given) eliminate(var);
}

void Ordering::eliminateByMinFill(const TieBreak& choose) {
  Tournament fills(isize(domain_sizes_));
  while (!complete()) {
    if (graph_.outOfTime()) {
      // With the order emptied, `complete()` is false, and the callers return before they touch
      // their output arguments.
      order.clear();
      clusters.clear();
      return;
    }
    // Scores outlast a round: only the variables that the graph reports as changed are entered
    // again. This has to happen before the ties are read.
    for (const int var : graph_.takeChanged()) fills.enter(var, static_cast<double>(graph_.fill(var)));
    ensure(fills.ties() > 0, "min_id!=-1");
    // Zero fill stays zero, so those variables need no new scores in between. The first is the only
    // candidate.
    const bool without_fill = fills.lowestScore() == 0;
    const int rank = choose(without_fill ? 1 : fills.ties());
    // The number of ties is read once, before the withdrawals. With three variables at zero fill
    // the loop runs three times at the same rank, and each withdrawal moves the next one up to it.
    // With any other lowest score, one variable goes and the scores are then refreshed.
    for (int left = without_fill ? fills.ties() : 1; left > 0; --left) {
      const int var = fills.tied(rank);
      fills.withdraw(var);
      eliminate(var);
    }
  }
}

void Ordering::eliminateByMinDegree(const TieBreak& choose) {
  Tournament degrees(isize(domain_sizes_));
  while (order.size() < domain_sizes_.size()) {
    for (const int var : graph_.takeChanged()) degrees.enter(var, graph_.degree(var));
    ensure(degrees.ties() > 0, "min_id!=-1");
    // `choose` has to return a rank from 0 to `ties()` - 1. With three variables at the lowest
    // degree, rank 2 stands for the one with the highest index.
    const int var = degrees.tied(choose(degrees.ties()));
    degrees.withdraw(var);
    eliminate(var);
  }
}

bool GM::getMinFillOrdering(std::vector<int>& order, Clusters& clusters, double& estimate,
                            const Deadline& deadline) const {
  Ordering ordering(variables, functions, {}, deadline);
  ordering.eliminateByMinFill(Ordering::lowestIndex);
  if (!ordering.complete()) return false;
  reportAndHandOver(ordering, order, clusters, estimate);
  return true;
}

bool GM::getMinFillOrdering_randomized(std::vector<int>& order, Clusters& clusters, double& estimate,
                                       int& width, const Deadline& deadline) const {
  Ordering ordering(variables, functions, {}, deadline);
  // The remainder gives a rank from 0 to `ties` - 1. The draws come from the process-wide
  // sequence, so `std::srand` governs them.
  ordering.eliminateByMinFill([](int ties) { return std::rand() % ties; });
  if (!ordering.complete()) return false;
  width = handOver(ordering, order, clusters, estimate);
  return true;
}

void GM::getMinDegreeOrdering(std::vector<int>& order, Clusters& clusters, double& estimate) const {
  Ordering ordering(variables, functions);
  std::cout << "mindegree inited\n";
  ordering.eliminateByMinDegree(Ordering::lowestIndex);
  reportAndHandOver(ordering, order, clusters, estimate);
}

void GM::getMinDegreeOrdering_randomized(std::vector<int>& order, Clusters& clusters, double& estimate,
                                         int& width) const {
  Ordering ordering(variables, functions);
  myRandom random;
  ordering.eliminateByMinDegree([&](int ties) { return random.gen.IRandomX(0, ties - 1); });
  width = handOver(ordering, order, clusters, estimate);
}

void GM::getLexOrdering(std::vector<int>& order, Clusters& clusters, double& estimate) const {
  Ordering ordering(variables, functions);
  std::cout << "lex inited\n";
  ordering.eliminateAlong(idsOf(variables));
  std::cout << "Lex done\n";
  reportAndHandOver(ordering, order, clusters, estimate);
}

void GM::getLexOrdering(std::vector<int>& order, Clusters& clusters, double& estimate, int& width, int bound,
                        const Deadline& deadline) const {
  Ordering ordering(variables, functions, {}, deadline);
  std::cout << "lex inited\n";
  // The width counts a cluster's variables, and the bound applies to one less: with `bound` 10 a
  // cluster of 11 is accepted, and one of 12 stops the loop.
  const auto exceeded = [&] {
    return (ordering.width > 0 && ordering.width - 1 > bound) || ordering.interrupted();
  };
  for (int var = 0; var < isize(variables) && !exceeded(); ++var) ordering.eliminate(var);
  if (exceeded()) {
    // Positions that were not reached get a 0 in the order and an empty cluster, which only keeps
    // the lengths right. The width is set to the number of variables, the most a cluster can have,
    // so a caller should look at it before using the order.
    ordering.order.resize(variables.size());
    ordering.clusters.resize(variables.size());
    ordering.estimate = 0;
    ordering.width = isize(variables);
  }
  width = handOver(ordering, order, clusters, estimate);
}

void GM::getTopologicalOrdering(std::vector<int>& order, Clusters& clusters, double& estimate,
                                const std::vector<int>& topo) const {
  // `topo` indexes `copy_of_variables`, while the elimination needs current ids; those of
  // variables that have left the model are -1 and are dropped. If the remaining ids are 2, 0, 1,
  // the elimination runs 1, 0, 2.
  std::vector<int> remaining = idsOf(variablesAt(copy_of_variables, topo));
  std::erase(remaining, -1);
  ensure(remaining.size() == variables.size(), "order.size()==variables.size()");
  Ordering ordering(variables, functions);
  std::cout << "topo inited\n";
  ordering.eliminateAlong(reversed(remaining));
  std::cout << "topo done\n";
  reportAndHandOver(ordering, order, clusters, estimate);
}

// `clusters[k]` belongs to `order[k]`. The check covers only the length, so the caller must see to
// it that each variable occurs once.
void GM::getClusters(const std::vector<int>& order, Clusters& clusters) const {
  ensure(order.size() == variables.size(), "order.size()==variables.size()");
  Ordering ordering(variables, functions);
  ordering.eliminateAlong(order);
  std::cerr << "Treewidth is = " << ordering.width - 1 << std::endl;
  clusters = std::move(ordering.clusters);
}

}  // namespace skeinwalk
