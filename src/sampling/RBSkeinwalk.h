#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "inference/JG.h"
#include "support/Timer.h"

namespace skeinwalk {

/// The central sampler, for models with zeros: importance sampling over a cutset in which the SAT solver
/// rejects every inconsistent value, while the rest of the model is summed exactly for each sample.
///
/// The estimators take a propagated join graph, the proposal's re-propagation parameter `p`, an elimination
/// order, and the cutset `sampled`, which they rewrite to the order of drawing. Each draws at least one
/// sample, runs until `time_bound` CPU seconds have passed on `timer`, writes its result to `out`, and leaves
/// every variable unassigned. An empty cutset is answered exactly and at once; an unsatisfiable model gives
/// zeros. Clauses without a table must have been split (`GM::splitWideClauses`), or the exact sums miss them.
class RBSkeinwalk {
 public:
  explicit RBSkeinwalk(std::ostream& out) : out(&out) {}

  /// log10 of the probability of evidence: the mean of a lower and an upper estimate, which differ only where
  /// the tests with the budget `max_restarts` have left values undecided. It is never above the model's
  /// `upper_bound`. A sample that `deadline` interrupts is dropped; false, and nothing written, when not
  /// one was complete.
  bool computePEApp(GM& gm, JG& jg, int p, const std::vector<int>& order, long time_bound,
                    std::vector<int>& sampled, int max_restarts) const;

  /// The marginals, with those of the other variables computed exactly for each sample.
  void computeBeliefsApp_Improved(GM& gm, JG& jg, int p, const std::vector<int>& order, long time_bound,
                                  std::vector<int>& sampled, int max_restarts,
                                  const Clusters& clusters) const;
  /// The marginals, with the other variables drawn too, and the upper weights as known at the end.
  void computeBeliefsApp(GM& gm, JG& jg, int p, const std::vector<int>& order, long time_bound,
                         std::vector<int>& sampled, int max_restarts) const;
  /// The marginals of the whole Bayesian network `other_gm`, whose evidence is assigned, from samples of
  /// `gm`: a `makeCopy` of it that has since been pruned and reduced. Restarts `timer`, and uses all its time
  /// even when the cutset is empty.
  void computeBayesBeliefsApp(GM& gm, GM& other_gm, JG& jg, int p, const std::vector<int>& order,
                              long time_bound, std::vector<int>& sampled, int max_restarts);

  /// Flags, per variable, the values that occur in some consistent assignment, and those still undecided
  /// when `deadline` passes.
  static void reduce(GM& gm, std::vector<std::vector<bool>>& consistent, const Deadline& deadline = {});

  int interval = 10;  ///< Samples per batch.
  std::ostream* out;
  /// Called once `computePEApp` has written the answer, before it frees what it made.
  std::function<void()> answered;
  Timer timer;
  /// After it, the probability estimator's tests give up, and the sample in progress is dropped.
  Deadline deadline;
  /// Whether the probability estimator may free the join graph's tables once its proposal has taken what it
  /// needs, which lowers the peak of memory. The graph must then be propagated again before any other use.
  bool releases_join_graph = false;
};

}  // namespace skeinwalk
