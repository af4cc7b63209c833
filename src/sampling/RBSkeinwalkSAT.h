#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "inference/JG.h"
#include "model/MyRandom.h"
#include "sampling/CutsetSampler.h"

namespace skeinwalk {

/// Counts and samples the models of a CNF formula: a cutset is drawn under SAT tests, and the rest is counted
/// exactly by `BESAT`. The model's variables must have two values, and its `clauses` must be the formula of
/// `cnf_file`, whose variable v + 1 is variable v.
///
/// The returned counts leave out the model's factor; the weights in the progress file include it. An
/// unsatisfiable formula gives zero.
class RBSkeinwalkSAT {
 public:
  /// The upper estimate of the number of models, under a proposal whose entries are clamped into [0.1, 0.9].
  /// Rewrites `sampled` to the order of drawing. The progress file gets, for every batch,
  ///
  ///     w  LOWER UPPER LOWER UPPER ...    the weights of the samples kept
  ///     t TIME                            also the file's first line
  ///     a LOWER UPPER                     the estimates so far
  ///     p                                 if the batch is settled; again if the cache is emptied
  Double computePEApp(GM& gm, JG& jg, const std::string& cnf_file, int p, const std::vector<int>& order,
                      std::vector<int>& sampled, int num_samples, int restarts);

  /// The number of models, with a complete test of both values of each cutset variable, in the order of
  /// `sampled`. Writes the running estimate once a minute. The variables keep the last sample.
  Double computePE(GM& gm, JG& jg, const std::string& cnf_file, const std::vector<int>& order,
                   const std::vector<int>& sampled, int num_samples);

  /// Writes the number of variables to the progress file, then one line per drawn solution: the values of
  /// `copy_of_variables`, or of `variables` if that is empty, and the solution's lower and upper weight.
  void generateSamples(GM& gm, JG& jg, const std::string& cnf_file, int p, const std::vector<int>& order,
                       std::vector<int>& sampled, int num_samples, int restarts) const;

  /// Flags, per variable, the values that occur in some model, and those that a short search cannot rule out.
  static void reduce(const std::string& cnf_file, const GM& gm, std::vector<std::vector<bool>>& consistent);

  /// The exact number of models under the current assignment. Writes its natural logarithm to standard
  /// output.
  static long double runBE(const GM& gm, const std::vector<int>& order);

  int interval = 10;  ///< Samples per batch.
  std::string progress_file = "out";
  LogDouble log_pe = LogDouble::zero();  ///< The last estimate, free of the limits of `Double`.
};

/// The sums of the weights of kept samples, by what the sampler's cache knows now. Writes the line "w  " and
/// each one's lower and upper weight times the model's factor, each followed by a blank.
WeightBounds purgeORStoreSAT(const GM& gm, CutsetSampler& sampler,
                             const std::vector<CutsetSample>& all_samples, std::ofstream& progress);

/// The same for solutions, whose `full_values` hold every variable. Writes a line for each one of weight:
/// the values of `copy_of_variables` (or of `variables` if that is empty), then its lower and upper weight
/// times the model's factor. Leaves every variable unassigned.
WeightBounds purgeORStoreSATSampling(GM& gm, CutsetSampler& sampler,
                                     const std::vector<CutsetSample>& all_samples, std::ofstream& progress);

/// Assigns the unassigned, two-valued variable a value drawn from one of the functions, itself chosen at
/// random, given the assigned variables. Gives the probability of that value under that function.
Double getSampleSAT(const std::vector<Function>& functions, Variable* variable, myRandom& random);

/// As in "1.500000GB", or in megabytes up to 2^30 bytes.
std::string printbytes(unsigned bytes);
std::string getDateAndTime();

}  // namespace skeinwalk
