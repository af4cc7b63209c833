#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/Function.h"
#include "model/LogDouble.h"
#include "sat/Lit.h"
#include "sat/SATInstance.h"
#include "support/Deadline.h"

namespace skeinwalk {

/// The kinds of network. In a `BAYES` network as read, `functions[i]` is the `CPT` of variable i.
enum NetworkType { BAYES = 0, MARKOV = 1 };
/// `DET`: the model has, or may have, zero entries, and they are encoded as CNF.
enum Mode { NO_ZEROS = 0, DET = 1 };

/// For each step of an elimination order, the eliminated variable and its neighbours, ascending.
using Clusters = std::vector<std::vector<int>>;
/// For each variable, one weight per value.
using Marginals = std::vector<std::vector<Double>>;

/// The file that `GM::convertToSAT` writes.
inline constexpr const char* satfile = "temp.cnf";

/// A graphical model. It stands for its factor times the sum, over all assignments of `variables`, of the
/// product of `functions`.
///
/// The lists hold plain pointers. What the model made itself (`addVariable`, `own`) lives for as long as the
/// model or a view of it does; a variable even outlives its place in `variables`, so that marginals and
/// clauses can still refer to it. Objects put into the lists from outside stay their owner's.
///
/// Each operation is defined in the library whose work it is, as the headings below tell.
class GM {
 public:
  NetworkType type = BAYES;
  Mode mode = NO_ZEROS;
  Scope variables;  ///< The variable at index i has the id i.
  std::vector<Function*> functions;
  Scope copy_of_variables;            ///< The variables that marginals are written for.
  std::vector<int> old_variable_ids;  ///< After an evidence file: each variable's index before it.
  std::vector<Double> distinct_values;

  std::vector<std::vector<Lit>> clauses;  ///< As read; preparing the model does not renumber them.
  Scope clause_variables;                 ///< What `clauses` number; when empty, `variables`.
  int max_clause_arity = 15;              ///< Longer clauses get no table.
  bool missing_tables = false;
  /// The functions that `splitWideClauses` made of those wide clauses which the unary functions alone would
  /// almost never falsify. Every sum needs them; the beliefs of a join graph are better without them.
  std::vector<const Function*> rarely_falsified_links;
  double falsified_value = 0;  ///< The falsifying entry of the clause functions that `reduceSAT` builds.

  SATInstance sat_instance;  ///< The encoding of the zeros: one SAT variable per variable and value.
  std::vector<std::vector<int>> csp_to_sat_variables;
  std::vector<int> sat_to_csp_variables;

  /// The factor is `mult_factor * exp(log_scale)`. The scale stays 0 until the product of the folded
  /// constants would leave the range of `Double`. Answers use `logFactor`.
  Double mult_factor{1};
  /// What the model proves of its probability by itself, as read: no answer is above it. A reader that
  /// knows of no bound leaves it infinite.
  LogDouble upper_bound = LogDouble::fromLog(std::numeric_limits<long double>::infinity());
  long double log_scale = 0;

  // ---- model: contents

  /// Appends a new unassigned variable.
  Variable* addVariable(int domain_size);
  /// Takes over a function without listing it.
  template <class Kind>
  Kind* own(Kind function) {
    auto owned = std::make_shared<Kind>(std::move(function));
    owned_functions_.push_back(owned);
    return owned.get();
  }
  /// Appends a function, with its position as its id.
  template <class Kind>
  Kind* addFunction(Kind function) {
    function.setId(isize(functions));
    Kind* owned = own(std::move(function));
    functions.push_back(owned);
    return owned;
  }
  /// The others keep their order and ids.
  void removeFunctions(const std::function<bool(const Function&)>& unwanted);
  /// The removed ones get the id -1; the others keep their order and are renumbered.
  void removeVariables(const std::function<bool(const Variable&)>& unwanted);
  void renumberFunctions();
  const Scope& numberedByClauses() const { return clause_variables.empty() ? variables : clause_variables; }
  /// Takes the assigned variables out of every function with a table, and folds the constants that result.
  void absorbAssignedValues();
  /// Makes `cn` a view with the same variables and those functions that hold a zero.
  void convertToCN(GM& cn) const;
  /// Makes `view` a view with the same variables and the functions that `left_out` does not list.
  void viewWithout(const std::vector<const Function*>& left_out, GM& view) const;
  /// Remembers up to ten distinct table values.
  void addToWCSP(const Double& value);

  void resetFactor();
  void foldConstant(const LogDouble& constant);
  void foldConstant(const Double& constant);
  LogDouble logFactor() const { return LogDouble(mult_factor) * LogDouble::fromLog(log_scale); }
  /// The lower of an answer's log10 and that of `upper_bound`, which is never further from the truth.
  long double capped(long double log10_estimate) const {
    return std::min(log10_estimate, upper_bound.log10());
  }

  // ---- model: the CNF encoding

  /// Rebuilds `sat_instance` and the two maps. Only variables that occur in a zero entry are given the
  /// clauses that make them take exactly one value. False, with the encoding incomplete, when `deadline`
  /// passed first.
  bool convertToSATUAI10(const Deadline& deadline = {});
  /// Rebuilds the two maps and writes the encoding to `satfile`, with those clauses for every variable.
  void convertToSAT();
  /// The literal that says that the variable has the value.
  Lit literalOf(int var, int value) const { return Lit(csp_to_sat_variables[var][value]); }
  /// The clauses that are too long for a table and that the present domains can still falsify, each as the
  /// current variables and values that together would.
  std::vector<std::vector<Function::Setting>> openWideClauses() const;

  // ---- model: marginal output, over `copy_of_variables` and their domains as read

  void printMarginalsUAI10(const Marginals& marginals, std::ostream& out) const;
  void printMarginalsUAI10(const std::vector<Function>& marginals, std::ostream& out) const;
  void printMarginalsUAI08(const Marginals& marginals) const;
  void printMarginalsUAI08(const std::vector<Function>& marginals) const;

  // ---- inference: elimination orders. `estimate` is the total size of the clusters' tables, and `width`
  // the number of variables in the largest cluster.

  /// False, and no order, when `deadline` passes first.
  bool getMinFillOrdering(std::vector<int>& order, Clusters& clusters, double& estimate,
                          const Deadline& deadline = {}) const;
  bool getMinFillOrdering_randomized(std::vector<int>& order, Clusters& clusters, double& estimate,
                                     int& width, const Deadline& deadline = {}) const;
  void getMinDegreeOrdering(std::vector<int>& order, Clusters& clusters, double& estimate) const;
  void getMinDegreeOrdering_randomized(std::vector<int>& order, Clusters& clusters, double& estimate,
                                       int& width) const;
  void getLexOrdering(std::vector<int>& order, Clusters& clusters, double& estimate) const;
  /// Gives up, with the number of variables as the width, at one with more than `bound` neighbours, or when
  /// `deadline` passes.
  void getLexOrdering(std::vector<int>& order, Clusters& clusters, double& estimate, int& width, int bound,
                      const Deadline& deadline = {}) const;
  /// The reverse of `topo`, which lists indices into `copy_of_variables`.
  void getTopologicalOrdering(std::vector<int>& order, Clusters& clusters, double& estimate,
                              const std::vector<int>& topo) const;
  void getClusters(const std::vector<int>& order, Clusters& clusters) const;

  /// Chooses a cutset, `sampled`, without which the natural logarithm of every cluster's table size is
  /// within `bound`.
  void rearrangeOrdering(const std::vector<int>& order, const Clusters& clusters, std::vector<int>& sampled,
                         double bound) const;
  void rearrangeOrdering_randomized(const std::vector<int>& order, const Clusters& clusters,
                                    std::vector<int>& sampled, double bound) const;

  // ---- driver: files. Bad input and failed writes end the process with a message and status 1.

  /// A weighted CNF: DIMACS clauses, then each variable's probability of being true.
  void readProbCNF(const std::string& filename);
  /// A plain CNF. False when the file does not begin like one.
  bool readCNF(const std::string& filename);
  void readUAI08(const std::string& filename);
  void readErgo(const std::string& filename);
  /// False when the file cannot be opened.
  bool readVIB(const std::string& filename);
  /// These three start the factor afresh, absorb the evidence and remove the observed variables.
  void readUAIO8Evidence(const std::string& filename);
  void readEvidenceErgo(const std::string& filename);
  void readEvidenceVIB(const std::string& filename);
  /// Starts the factor afresh and adds one indicator function per observation.
  void readEvidence1(const std::string& filename);
  void writeErgo(const std::string& filename) const;
  void writeSAT(const std::string& filename) const;
  void writeConstraintGraph(const std::string& filename) const;

  // ---- driver: preparation

  /// Starts the factor afresh and absorbs the assigned variables, which `evidence` lists. A Bayesian network
  /// keeps only their ancestors.
  void removeIrrelevantNetwork(const std::vector<int>& evidence);
  /// The same without pruning, and such that the observed variables appear in the marginal output.
  void setEvidenceBeliefsUAI08(const std::vector<int>& evidence);
  /// Does nothing.
  void getIrrelevantNodes(std::vector<int>& /*evidence*/, std::vector<int>& /*irrelevant*/) const {}
  /// Removes every value that occurs in no consistent assignment, the variables left with one value, and
  /// the functions without a table. A model without a consistent assignment ends up empty, with factor zero.
  /// The clauses of those functions then count in no sum until `splitWideClauses` has run. What is not
  /// decided when `deadline` passes stays.
  void reduceDomains(const Deadline& deadline = {});
  /// Turns every open wide clause into a chain of short ones over fresh variables. The sum is unchanged.
  /// The chains of the clauses that together have a chance of at most 1% to be falsified, by the unary
  /// functions alone, are listed in `rarely_falsified_links`. False when `deadline` passed first: the model
  /// is then of no further use.
  bool splitWideClauses(const Deadline& deadline = {});

  // ---- driver: reductions

  /// Sums out variables for as long as one has at most `bound` variables, itself included, in its functions.
  void eliminate(int bound);
  /// Removes the values, and zeroes the entries, that join-graph propagation over the zeros rules out.
  void reduce(int i_bound);
  /// Fixes the variables that have one value in all models of the file, and rebuilds `clauses` and
  /// `functions` from what remains of the clauses.
  void reduceSAT(const std::string& cnf_file);
  /// Zeroes the entries that directional consistency along `order` rules out.
  void reduceBN(int i_bound, const std::vector<int>& order);
  /// `copy` shares nothing with this model. Its variables count their present domains as read.
  void makeCopy(GM& copy) const;
  void deleteEmptyFunctions();

 private:
  /// Makes `view` share the variables, and what this model owns, with those functions that `wanted` takes.
  void shareWith(GM& view, const std::function<bool(const Function*)>& wanted) const;

  std::vector<std::shared_ptr<Variable>> owned_variables_;
  std::vector<std::shared_ptr<Function>> owned_functions_;
};

/// Ends the process, for the operations that cannot go on with such a model.
[[noreturn]] void failInconsistentModel();

}  // namespace skeinwalk
