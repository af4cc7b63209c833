#include "driver/Driver.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "inference/JG.h"
#include "inference/VEC.h"
#include "model/MarginalSums.h"
#include "sampling/RBSkeinwalk.h"
#include "sampling/RB_IJGP_Sampler.h"
#include "support/OutputFile.h"

namespace skeinwalk {
namespace {

// The shares of the budget by whose end each step must be done. What they leave after the join graph is
// for at least one sample.
constexpr double kDomainReductionShare = 0.3;
constexpr double kPreparationShare = 0.45;
constexpr double kOrderingShare = 0.65;
constexpr double kJoinGraphShare = 0.8;
/// Of the whole budget, what the sweeps of the join graph may always take.
constexpr double kLeastSweepsShare = 0.1;
/// Past a cutset of this many variables, the sweeps take only that: every sample tests each cutset variable
/// with the solver, so that the samples are few, and each one is worth more than a better proposal. On
/// bmc-ibm-11, with about 1,200, sweeps of half the time left 3 to 8 samples in nine runs, and answers 8.7 to
/// 14 below the published one; the least sweeps left 5 to 23 samples, and answers 2.7 to 10.3 below.
constexpr std::size_t kLargestCutsetForLongSweeps = 1000;

/// On a small model, domain reduction may go on to this share: what follows it there takes little, and a
/// model that the reduction narrows to the exact route is worth more than the seconds of sampling that it
/// costs. The later shares then end as much later as the reduction ran past its usual share.
constexpr double kSmallModelReductionShare = 0.75;
/// A small model in that sense has at most this many values in all, as many as its encoding has variables.
constexpr long kSmallModelValues = 10000;

long valueCount(const GM& gm) {
  long values = 0;
  for (const Variable* variable : gm.variables) values += variable->domain_size();
  return values;
}

}  // namespace

void Driver::prepareZeros(GM& gm) {
  const bool small = valueCount(gm) <= kSmallModelValues;
  gm.reduceDomains(deadlineFor(small ? kSmallModelReductionShare : kDomainReductionShare));
  overrun_ = std::max(0.0, Deadline::processSecondsNow() - shareEnd(kDomainReductionShare));
  if (gm.mult_factor.isZero()) return;
  const Deadline deadline = deadlineFor(kPreparationShare);
  if (!gm.splitWideClauses(deadline) || !gm.convertToSATUAI10(deadline)) {
    giveUp("the preparation of the model");
  }
  if (gm.sat_instance.iClauseCount() > 0) return;
  std::cerr << "Skeinwalk not necessary\n";
  gm.mode = NO_ZEROS;
}

void Driver::run() {
  createAnswerFile();
  GM gm;
  gm.readProbCNF(uaifilename);
  readEvidence(gm);
  deductTime();
  std::cout << "Total time = " << total_time << std::endl;

  OutputFile out(outfilename, std::ios::app);
  answer_file_ = &out;
  answer(gm, out);
  answer_file_ = nullptr;
  out.finish();
}

void Driver::createAnswerFile() const {
  for (const std::string& input : {uaifilename, evidfilename}) {
    std::error_code not_comparable;
    if (std::filesystem::equivalent(input, outfilename, not_comparable)) {
      fatal(outfilename + ": the answer would overwrite the input file " + input);
    }
  }
  OutputFile(outfilename).finish();
}

void Driver::answer(GM& gm, std::ostream& out) {
  ensure(task == "PR" || task == "MAR", "the task is PR or MAR");
  applyEvidence(gm);
  if (gm.mode == DET) prepareZeros(gm);
  if (gm.mult_factor.isZero()) {
    if (task == "PR") out << gm.logFactor().log10() << std::endl;
    if (task == "MAR") gm.printMarginalsUAI10(MarginalSums(gm.variables).tables(), out);
    return;
  }
  UAI2010Parameters parameters(gm, total_time, task, deadlineFor(kOrderingShare));
  if (!parameters.complete()) giveUp("the elimination ordering");
  std::cerr << "# sampled = " << parameters.sampled.size() << std::endl;
  if (takesExactRoute(gm, parameters)) {
    answerExactly(gm, parameters, out);
  } else {
    answerBySampling(gm, parameters, out);
  }
}

void Driver::applyEvidence(GM& gm) const {
  std::vector<int> observed;
  for (const auto& [var, value] : evidences.empty() ? Evidence() : evidences.front()) {
    gm.variables.at(var)->assign(value);
    observed.push_back(var);
  }
  if (task == "PR") {
    gm.removeIrrelevantNetwork(observed);
  } else {
    gm.setEvidenceBeliefsUAI08(observed);
  }
}

bool Driver::takesExactRoute(const GM& gm, const UAI2010Parameters& parameters) const {
  const bool binary = parameters.max_domain_size <= 2;
  double limit = task != "PR" && binary ? 4.5 : 3.2;
  if (total_time <= UAI2010Parameters::kLongestShortBudget && !binary) limit = 1.2;
  std::cerr << "Limit for exact inf = " << limit << std::endl;

  double log10_assignments = 0;
  for (const int var : parameters.sampled) log10_assignments += std::log10(gm.variables[var]->domain_size());
  return log10_assignments <= limit && !gm.missing_tables;
}

void Driver::answerExactly(GM& gm, const UAI2010Parameters& parameters, std::ostream& out) {
  deductTime();
  if (task == "PR") {
    if (!(gm.mode == DET ? VEC_DET : VEC)(gm, parameters.sampling_order, parameters.sampled, total_time, out,
                                          deadlineFor(1))) {
      giveUp("the exact enumeration");
    }
  } else {
    (gm.mode == DET ? VEC_MAR_DET : VEC_MAR)(gm, parameters.sampling_order, parameters.sampled,
                                             parameters.sampling_clusters, total_time, out);
  }
}

void Driver::answerBySampling(GM& gm, UAI2010Parameters& parameters, std::ostream& out) {
  constexpr int kPlainProposal = 0;
  GM for_beliefs;
  gm.viewWithout(gm.rarely_falsified_links, for_beliefs);
  JG jg(for_beliefs, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  std::cerr << "Join graph constructed\n";
  // Better beliefs give a better proposal, but only samples make an estimate: past the least sweeps that a
  // proposal needs, the sweeps may take half of what is left for both. The samples get whole seconds from
  // there, so the sweeps may go on to the end of the second in which that half ends, and must not pass it:
  // that would cost the samples a second.
  const double left = static_cast<double>(total_time - timer_.seconds());
  const double half = parameters.sampled.size() > kLargestCutsetForLongSweeps ? 0 : left / 2;
  const double half_ends =
      Deadline::processSecondsNow() - started_ + std::max(half, kLeastSweepsShare * budget_seconds);
  const Deadline sweeps_end = Deadline::atProcessSeconds(started_ + std::floor(half_ends) + 1);
  if (!jg.propagate(deadlineFor(kJoinGraphShare), sweeps_end)) giveUp("the join graph");
  deductTime();

  const std::vector<int>& order = parameters.sampling_order;
  const Clusters& clusters = parameters.sampling_clusters;
  std::vector<int>& sampled = parameters.sampled;
  if (gm.mode == DET) {
    RBSkeinwalk sampler(out);
    sampler.interval = 100;
    sampler.deadline = deadlineFor(1);
    sampler.releases_join_graph = task == "PR";
    sampler.answered = [this] { answered(); };
    std::cerr << "Running Skeinwlk\n";
    if (task == "PR") {
      if (!sampler.computePEApp(gm, jg, kPlainProposal, order, total_time, sampled,
                                parameters.max_restarts)) {
        giveUp("the first sample");
      }
    } else {
      sampler.computeBeliefsApp_Improved(gm, jg, kPlainProposal, order, total_time, sampled,
                                         parameters.max_restarts, clusters);
    }
  } else if (task == "PR") {
    const long double estimate =
        RB_IJGP_Sampler::computePE(gm, jg, kPlainProposal, order, sampled, total_time);
    out << gm.capped(estimate) << std::endl;
  } else {
    RB_IJGP_Sampler().computeBeliefs_Improved(gm, jg, kPlainProposal, order, clusters, sampled, total_time,
                                              out);
  }
}

void Driver::answered() {
  if (!ends_process_when_answered || answer_file_ == nullptr) return;
  answer_file_->finish();
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(0);
}

double Driver::shareEnd(double share) const {
  // Writing the answer and ending the process take a little too.
  const double margin = std::min(0.5, 0.1 + 0.05 * static_cast<double>(budget_seconds));
  return started_ + share * (static_cast<double>(budget_seconds) - margin);
}

Deadline Driver::deadlineFor(double share) const {
  const double moved = share > kDomainReductionShare ? shareEnd(share) + overrun_ : shareEnd(share);
  return Deadline::atProcessSeconds(std::min(moved, shareEnd(1)));
}

void Driver::giveUp(const std::string& step) const {
  std::cerr << "No estimate could be made within the budget of " << budget_seconds
            << " CPU seconds: the time ran out in " << step << ".\n";
  exitWith(kOutOfTime);
}

}  // namespace skeinwalk
