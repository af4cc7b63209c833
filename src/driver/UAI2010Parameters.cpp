/*
 * Chooses the table bounds, the elimination orders and the cutset, all within the constructor. The
 * bounds come first, because the cutset choice needs `rb_bound`. A short budget then takes a
 * single min-fill order, while a long one searches and keeps two separate winners: the narrowest
 * order for the join graph, and the lightest cutset with the order it was made for. These two may
 * come from different trials. Callers must check `complete()` before they use the results.
 */
#include "driver/UAI2010Parameters.h"

#include <iostream>

#include "support/Timer.h"

namespace skeinwalk {

UAI2010Parameters::UAI2010Parameters(const GM& gm, long time, const std::string& task,
                                     const Deadline& deadline)
    : gm_(gm), deadline_(deadline), best_width_(isize(gm.variables)) {
  const bool long_budget = time > kLongestShortBudget;
  chooseBounds(long_budget, task);
  if (long_budget) {
    num_iterations = 17;
    search();
  } else {
    takeMinFill();
  }
  std::cerr << "# sampled = " << sampled.size() << std::endl;
}

void UAI2010Parameters::chooseBounds(bool long_budget, const std::string& task) {
  for (const Variable* variable : gm_.variables) {
    max_domain_size = std::max(max_domain_size, variable->domain_size());
  }
  const auto logOfBits = [](int bits) { return bits * std::numbers::ln2; };
  // The most variables of the largest domain whose joint table stays within 2^14 or 2^10 entries.
  // With 3 values and a long budget this is 8, as 3^8 = 6561 fits and 3^9 = 19683 does not. The
  // floor of 2 keeps the divisor above zero.
  i_bound = static_cast<int>(logOfBits(long_budget ? 14 : 10) / std::log(std::max(max_domain_size, 2)));
  if (task == "PR") {
    rb_bound = logOfBits(long_budget ? 20 : 16);
  } else {
    // A join tree keeps all its messages, so the bound is shared among the variables.
    rb_bound = logOfBits(long_budget ? 26 : 23) - std::log(isize(unassignedPart(gm_.variables)));
  }
}

void UAI2010Parameters::takeMinFill() {
  double estimate = 0;
  if (!gm_.getMinFillOrdering(order, clusters, estimate, deadline_)) {
    complete_ = false;
    return;
  }
  // Copies, so that the cutset choice works on its own order and the join graph keeps the min-fill
  // one.
  sampling_order = order;
  sampling_clusters = clusters;
  gm_.rearrangeOrdering(sampling_order, sampling_clusters, sampled, rb_bound);
}

void UAI2010Parameters::search() {
  constexpr int kTrials = 50000;
  constexpr long kSeconds = 30;
  std::cout << "i-bound = " << i_bound << "\nrb-bound = " << rb_bound << "\nSmallest cutset size inited to "
            << best_weight_ << std::endl;
  const Timer timer;
  // Whichever limit comes first ends the trials, and the best offers made until then stand.
  for (int trial = 0; trial < kTrials && !timer.timeout(kSeconds) && !deadline_.passed(); ++trial) {
    Candidate random;
    if (!gm_.getMinFillOrdering_randomized(random.order, random.clusters, random.estimate, random.width,
                                           deadline_)) {
      break;
    }
    // Offered before the cutset choice gets hold of the order and clusters, so that the join graph
    // receives them as generated.
    offerOrder(random);
    // The cutset choice always starts from the same seed, so choice number 0 is the only one worth making.
    gm_.rearrangeOrdering_randomized(random.order, random.clusters, random.cutset, rb_bound);
    offerCutset(std::move(random), ' ' + std::to_string(trial) + " 0");
  }

  Candidate lex;
  gm_.getLexOrdering(lex.order, lex.clusters, lex.estimate, lex.width, best_width_, deadline_);
  std::cout << lex.width << std::endl;
  // Unlike a random order, this one gets a cutset only if it is narrower than all those before it.
  if (offerOrder(lex)) {
    gm_.rearrangeOrdering(lex.order, lex.clusters, lex.cutset, rb_bound);
    std::cout << "Lex: #sampled = " << lex.cutset.size() << std::endl;
    offerCutset(std::move(lex), "");
  }
  if (sampling_order.size() != gm_.variables.size()) {  // Not one trial was complete.
    complete_ = false;
    return;
  }
  if (order.empty()) {  // The model is one clique, and every order is as wide as any other.
    order = sampling_order;
    clusters = sampling_clusters;
  }
  std::cerr << "Treewidth = " << best_width_ << std::endl;
}

bool UAI2010Parameters::offerOrder(const Candidate& candidate) {
  // On a tie the earlier order stays.
  if (candidate.width >= best_width_) return false;
  best_width_ = candidate.width;
  order = candidate.order;
  clusters = candidate.clusters;
  return true;
}

void UAI2010Parameters::offerCutset(Candidate candidate, const std::string& label) {
  double weight = 0;
  // The sum is the logarithm of the number of cutset assignments, so size alone does not decide:
  // three binary variables (8 assignments, 2.08) beat two with three values (9 assignments, 2.20).
  for (const int var : candidate.cutset) weight += std::log(gm_.variables[var]->domain_size());
  // `best_weight_` starts at the largest double, so the first complete trial gets in, even with an
  // empty cutset.
  if (weight >= best_weight_) return;
  std::cout << weight << ' ' << best_weight_ << label << std::endl;
  best_weight_ = weight;
  sampling_order = std::move(candidate.order);
  sampling_clusters = std::move(candidate.clusters);
  sampled = std::move(candidate.cutset);
}

}  // namespace skeinwalk
