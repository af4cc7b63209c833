// The greedy choice of a cutset: the variable with the smallest domain per oversized cluster goes first.

#include <cfloat>
#include <cmath>

#include "inference/Ordering.h"
#include "model/MyRandom.h"
#include "support/Check.h"
#include "support/Tournament.h"

namespace skeinwalk {
namespace {

// Picks variables until no cluster is bad, that is, over the bound. A cluster's size is the sum of
// the logarithms of its unsampled domain sizes: with bound 1.5, three two-valued variables weigh
// 2.08 and are bad, and sampling one leaves 1.39. Each acquitted cluster makes its other variables
// less attractive, so the scores change as the choice goes on.
class CutsetChoice {
 public:
  CutsetChoice(const Scope& variables, const Clusters& clusters, double bound)
      : clusters_(clusters),
        bound_(bound),
        domain_sizes_(domainSizes(variables)),
        log_sizes_(clusters.size()),
        is_bad_(clusters.size()),
        bad_clusters_of_(variables.size()),
        bad_count_(variables.size()),
        is_sampled_(variables.size()),
        scores_(isize(variables)) {
    // All clusters are weighed before any score is computed, because a score depends on the final
    // count of bad clusters.
    for (int cluster = 0; cluster < isize(clusters); ++cluster) weigh(cluster);
    for (int var = 0; var < isize(variables); ++var) rescore(var);
  }

  std::vector<int> choose(const Ordering::TieBreak& break_tie) {
    std::vector<int> sampled;
    // The second condition ends the loop where even sampling every variable leaves a cluster bad,
    // as a negative bound can.
    while (bad_total_ > 0 && sampled.size() < domain_sizes_.size()) {
      sampled.push_back(best(break_tie));
      sample(sampled.back());
    }
    return sampled;
  }

 private:
  void weigh(int cluster) {
    for (const int var : clusters_[cluster]) log_sizes_[cluster] += std::log(domain_sizes_.at(var));
    if (log_sizes_[cluster] <= bound_) return;
    is_bad_[cluster] = true;
    ++bad_total_;
    for (const int var : clusters_[cluster]) {
      bad_clusters_of_[var].push_back(cluster);
      ++bad_count_[var];
    }
  }

  // Less is better: 2 values in 4 bad clusters score 0.5 and beat 3 values in 5, at 0.6. A
  // variable in no bad cluster comes last.
  long double score(int var) const {
    return bad_count_[var] == 0 ? DBL_MAX : static_cast<long double>(domain_sizes_[var]) / bad_count_[var];
  }
  void rescore(int var) { scores_.enter(var, static_cast<double>(score(var))); }

  /// The rule is a scan that compares each extended-precision score with the best so far, rounded to a
  /// double. Where that rounding is upwards, every tie looks like an improvement, and the last one wins
  /// outright.
  int best(const Ordering::TieBreak& break_tie) const {
    ensure(scores_.ties() > 0, "min_id!=-1");
    // For example, 2/5 rounds up to a double, so the last tie wins, while 2/4 is exact and leaves
    // the choice to `break_tie`.
    const bool rounded_up = score(scores_.tied(0)) < scores_.lowestScore();
    return scores_.tied(rounded_up ? scores_.ties() - 1 : break_tie(scores_.ties()));
  }

  void sample(int var) {
    // Marked and withdrawn before any cluster is acquitted, since rescoring would enter the
    // variable again.
    is_sampled_[var] = true;
    scores_.withdraw(var);
    for (const int cluster : bad_clusters_of_[var]) {
      log_sizes_[cluster] -= std::log(domain_sizes_[var]);
      // The list dates from the start and may name clusters already acquitted, hence the test. A
      // bad cluster must fall strictly below the bound.
      if (is_bad_[cluster] && log_sizes_[cluster] < bound_) acquit(cluster);
    }
  }

  void acquit(int cluster) {
    is_bad_[cluster] = false;
    --bad_total_;
    for (const int var : clusters_[cluster]) {
      if (is_sampled_[var]) continue;
      ensure(bad_count_[var] > 0, "var2estimate[var_id]>0");
      --bad_count_[var];
      rescore(var);
    }
  }

  const Clusters& clusters_;
  double bound_;
  std::vector<int> domain_sizes_;
  std::vector<double> log_sizes_;
  std::vector<bool> is_bad_;
  int bad_total_ = 0;
  std::vector<std::vector<int>> bad_clusters_of_;  ///< As at the start.
  std::vector<int> bad_count_;
  std::vector<bool> is_sampled_;
  Tournament scores_;
};

}  // namespace

void GM::rearrangeOrdering(const std::vector<int>& /*order*/, const Clusters& clusters,
                           std::vector<int>& sampled, double bound) const {
  sampled = CutsetChoice(variables, clusters, bound).choose(Ordering::lowestIndex);
}

void GM::rearrangeOrdering_randomized(const std::vector<int>& /*order*/, const Clusters& clusters,
                                      std::vector<int>& sampled, double bound) const {
  myRandom random;
  sampled = CutsetChoice(variables, clusters, bound).choose([&](int ties) {
    // Both ends are included, so this gives a valid index among the ties.
    return random.gen.IRandomX(0, ties - 1);
  });
}

}  // namespace skeinwalk
