#pragma once

#include <limits>
#include <string>
#include <vector>

#include "model/GM.h"

namespace skeinwalk {

/// Everything that the two routes need, chosen from the prepared model and the CPU seconds left. A short
/// budget takes one min-fill order; a longer one allows larger tables, and spends up to 30 seconds on random
/// orders.
class UAI2010Parameters {
 public:
  static constexpr long kLongestShortBudget = 49;

  /// Gives up when `deadline` passes, keeping the best found by then.
  UAI2010Parameters(const GM& gm, long time, const std::string& task, const Deadline& deadline = {});

  /// False when the deadline came before any order was complete; the record is then of no use.
  bool complete() const { return complete_; }

  int max_domain_size = 0;
  int max_restarts = 1;

  // For the join graph
  std::vector<int> order;
  Clusters clusters;
  int i_bound = 0;
  int num_iterations = 10;

  // For conditioning and sampling
  std::vector<int> sampled;  ///< The cutset.
  std::vector<int> sampling_order;
  Clusters sampling_clusters;
  double rb_bound = 1;  ///< The natural logarithm of the largest table allowed once the cutset is assigned.

 private:
  struct Candidate {
    std::vector<int> order;
    Clusters clusters;
    std::vector<int> cutset;
    double estimate = 0;
    int width = 0;
  };

  void chooseBounds(bool long_budget, const std::string& task);
  void takeMinFill();
  void search();
  bool offerOrder(const Candidate& candidate);
  void offerCutset(Candidate candidate, const std::string& label);

  const GM& gm_;
  Deadline deadline_;
  bool complete_ = true;
  int best_width_;
  double best_weight_ = std::numeric_limits<double>::max();
};

}  // namespace skeinwalk
