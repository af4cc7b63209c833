/*
 * Sums a model by fixing the variables of a cutset, one assignment at a time, and evaluating an
 * elimination plan for the rest. `Conditioning` holds the plan, the time limits and the running
 * sum, and its visitor is called back from the walk or the search for the assignments reached. The
 * marginal variants also propagate a join tree under the same assignment and add its tables with
 * that weight. The current assignment lives in the model's own variables, which the plan and the
 * tree share, so it must not change between weighing and propagating.
 */
#include "inference/VEC.h"

#include <iostream>

#include "inference/BE.h"
#include "inference/CutsetSearch.h"
#include "inference/EliminationPlan.h"
#include "inference/JT.h"
#include "model/MarginalSums.h"
#include "support/Timer.h"

namespace skeinwalk {
namespace {

/// Adds up the weights of a cutset's assignments.
class Conditioning {
 public:
  Conditioning(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, long time_bound,
               const Deadline& deadline = {})
      : gm_(gm),
        time_bound_(time_bound),
        deadline_(deadline),
        cutset_(variablesAt(gm.variables, sampled)),
        plan_(gm.variables, gm.functions, order, sampled) {
    std::cerr << "log 10 num values = " << log10Total() << std::endl;
  }

  const Scope& cutset() const { return cutset_; }
  // A logarithm, since the number itself soon outgrows an integer: 100 binary variables have about
  // 10^30.1 assignments.
  long double log10Total() const { return log10Assignments(cutset_); }

  /// The weight of the current assignment, which joins the sum.
  LogDouble weigh() {
    const LogDouble weight = plan_.evaluate();
    sum_.add(weight);
    return weight;
  }
  const LogSum& sum() const { return sum_; }
  // The plan is built from the functions alone, so the model's separate factor is multiplied in
  // here, once for the whole sum.
  LogDouble probability() const { return gm_.logFactor() * sum_.total(); }
  /// Whether the deadline stopped the enumeration before there was anything to extrapolate from.
  bool empty(const CutsetProgress& progress) const { return !progress.complete && sum_.isZero(); }

  /// A sum of zero could only be extrapolated to zero, so time does not count until there is more; only the
  /// deadline does.
  CutsetVisitor visitor(std::function<void()> visit) const {
    // The test captures `this`, so the object must outlive the walk; it reads the sum as the
    // latest visit left it.
    return {std::move(visit),
            [this] { return (!sum_.isZero() && timer_.timeout(time_bound_)) || deadline_.passed(); },
            deadline_};
  }

  void reportExplored(const CutsetProgress& progress) const {
    std::cerr << "Explored = " << progress.explored << "out of " << std::pow(10.0L, log10Total())
              << std::endl;
  }

  void reportMarginals(const CutsetProgress& progress, const MarginalSums& marginals,
                       std::ostream& out) const {
    reportExplored(progress);
    unassignAll(cutset_);
    // This is not extrapolated: after a stopped run it covers only the assignments seen.
    std::cout << "PE = " << probability().log10() << std::endl;
    gm_.printMarginalsUAI10(marginals.tables(), out);
    if (progress.complete) std::cerr << "Exact answer\n";
  }

 private:
  Timer timer_;
  GM& gm_;
  long time_bound_;
  Deadline deadline_;
  Scope cutset_;
  EliminationPlan plan_;
  LogSum sum_;
};

// With nothing to condition on, one elimination along `order` gives the whole sum, and no time
// limit is consulted.
void answerWithoutCutset(const GM& gm, const std::vector<int>& order, std::ostream& out) {
  const LogDouble sum = BE(gm.variables, gm.functions, order).log_pe;
  const LogDouble probability = gm.logFactor() * sum;
  std::cerr << "Exact result\n";
  out << probability.log10() << std::endl;
  std::cerr << probability.log10() << '\n' << sum.log() << '\n' << probability << std::endl;
}

}  // namespace

bool VEC(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, long time_bound,
         std::ostream& out, const Deadline& deadline) {
  Conditioning run(gm, order, sampled, time_bound, deadline);
  const CutsetProgress progress = walkCutset(gm, run.cutset(), run.visitor([&] { run.weigh(); }));
  if (run.empty(progress)) return false;
  run.reportExplored(progress);
  // The sum is scaled by total / explored, as if the unseen assignments weighed as much on average
  // as those seen. With 256 of 1024 explored, 3.01 - 2.41 adds 0.60, a factor of 4.
  const long double unseen = progress.complete ? 0 : run.log10Total() - std::log10(progress.explored);
  out << gm.capped(run.probability().log10() + unseen) << std::endl;
  std::cerr << run.probability() << std::endl;
  if (progress.complete) std::cerr << "Exact answer\n";
  return true;
}

bool VEC_DET(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, long time_bound,
             std::ostream& out, const Deadline& deadline) {
  ensure(gm.mode == DET, "gm.mode == DET");
  if (sampled.empty()) {
    answerWithoutCutset(gm, order, out);
    return true;
  }

  Conditioning run(gm, order, sampled, time_bound, deadline);
  const CutsetProgress progress = searchCutset(gm, run.cutset(), true, run.visitor([&] { run.weigh(); }));
  if (run.empty(progress)) {
    unassignAll(run.cutset());
    return false;
  }
  long double answer = run.probability().log10();
  if (!progress.complete) {
    // The progress is read from the values at which the search stopped, so this must come before
    // `unassignAll`. A count of visits would understate it, since inconsistent values are passed
    // over without one.
    const long double finished = log10Finished(run.cutset());
    std::cerr << "Explored = " << finished << "out of " << run.log10Total() << std::endl;
    answer += run.log10Total() - finished;
  }
  unassignAll(run.cutset());
  answer = gm.capped(answer);
  out << answer << std::endl;
  std::cerr << answer << std::endl;
  if (progress.complete) std::cerr << run.probability() << "\nExact answer\n";
  return true;
}

void VEC_MAR(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled, const Clusters& clusters,
             long time_bound, std::ostream& out) {
  constexpr int kCountedBeforeSkipping = 10;
  // In natural logarithms: with a mean of -20, a weight of -34 is 14 below and is skipped, while
  // one of -32 is propagated.
  constexpr long double kNegligibleNats = 13;
  Conditioning run(gm, order, sampled, time_bound);
  JT tree(gm.variables, gm.functions, clusters, order);
  MarginalSums marginals(gm.variables);
  long double count = 0;
  const auto visit = [&] {
    // Weighing comes first, so that a negligible assignment is spared the propagation; its weight
    // still counts in the sum and in the mean.
    const LogDouble weight = run.weigh();
    const LogDouble mean = run.sum().mean(++count);
    if (count >= kCountedBeforeSkipping && !mean.isZero() && mean.log() - weight.log() >= kNegligibleNats) {
      std::cerr << "not propagating: " << mean.log() << ' ' << weight.log() << std::endl;
      return;
    }
    std::cout << weight << std::endl;
    tree.propagate();
    marginals.add(weight, tree.marginals);
  };
  // The walk is an argument, so it has filled the sum and the marginals before the report begins.
  run.reportMarginals(walkCutset(gm, run.cutset(), run.visitor(visit)), marginals, out);
}

void VEC_MAR_DET(GM& gm, const std::vector<int>& order, const std::vector<int>& sampled,
                 const Clusters& clusters, long time_bound, std::ostream& out) {
  ensure(gm.mode == DET, "gm.mode == DET");
  // Built before the test for an empty cutset, because that case needs the tree too: a single
  // propagation then gives the exact marginals.
  JT tree(gm.variables, gm.functions, clusters, order);
  if (sampled.empty()) {
    tree.propagate();
    gm.printMarginalsUAI10(tree.marginals, out);
    std::cerr << "Exact answer\n";
    return;
  }
  Conditioning run(gm, order, sampled, time_bound);
  MarginalSums marginals(gm.variables);
  const auto visit = [&] {
    tree.propagate();
    marginals.add(run.weigh(), tree.marginals);
  };
  run.reportMarginals(searchCutset(gm, run.cutset(), false, run.visitor(visit)), marginals, out);
}

}  // namespace skeinwalk
