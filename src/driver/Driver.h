#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "driver/UAI2010Parameters.h"
#include "model/GM.h"
#include "support/Deadline.h"
#include "support/OutputFile.h"
#include "support/Timer.h"

namespace skeinwalk {

/// One run, from the files to the answer: it prepares the model, then takes the exact route when the cutset
/// is small and the sampling route when it is not. Its clock starts when it is made.
class Driver {
 public:
  using Evidence = std::vector<std::pair<int, int>>;  ///< Variables with their values.

  /// Takes the budget from `UAI_TIME`.
  void readEnvironment();
  /// The last three arguments are the model file, the seed and the answer file.
  void readParameters(int argc, const char* const* argv);

  /// Reads the model and the evidence, and writes the answer file.
  void run();
  /// The part of `run` after the reading, for a model as read. Only the first list of `evidences` counts.
  void answer(GM& gm, std::ostream& out);
  /// A file that cannot be opened is no error: there is then no evidence.
  void readEvidence(const GM& gm);

  std::string uaifilename;
  std::string evidfilename;  ///< The command line cannot set it.
  std::string outfilename;
  std::string task = "PR";  ///< Or "MAR", for the marginals; the command line cannot set it either.
  int seed = 0;             ///< Unused: every random stream is fixed.
  std::vector<Evidence> evidences;
  long total_time = shrunkBudget(kDefaultSeconds);  ///< The CPU seconds left.
  /// The CPU seconds that the whole process may take, whatever the steps: the budget as given, at least 1.
  long budget_seconds = kDefaultSeconds;

  /// Leaves a margin for the steps that cannot be interrupted.
  static long shrunkBudget(long seconds);

  /// The exit status of a run whose budget did not allow any estimate.
  static constexpr int kOutOfTime = 2;

  /// Whether `run` may end the process as soon as the answer file is closed, rather than free the model and
  /// what the samplers made first, which takes long on a large model and is all given back at the exit.
  bool ends_process_when_answered = false;

 private:
  static constexpr long kDefaultSeconds = 10;

  /// When a step must be done: the time of the process up to the end of its share of the budget. Ordinary
  /// runs never meet these; they keep a step that cannot finish from taking the time of those after it.
  Deadline deadlineFor(double share) const;
  /// The moment at which a share of the budget ends, before any move.
  double shareEnd(double share) const;
  /// Ends the run with `kOutOfTime`, and a line that names the step in which the time ran out.
  [[noreturn]] void giveUp(const std::string& step) const;

  void createAnswerFile() const;
  /// Takes off all the time since the start, hence the first stretch twice, which errs on the safe side.
  void deductTime() { total_time -= timer_.seconds(); }
  void applyEvidence(GM& gm) const;
  /// Removes the impossible values, splits the wide clauses and encodes the zeros.
  void prepareZeros(GM& gm);
  bool takesExactRoute(const GM& gm, const UAI2010Parameters& parameters) const;
  void answerExactly(GM& gm, const UAI2010Parameters& parameters, std::ostream& out);
  void answerBySampling(GM& gm, UAI2010Parameters& parameters, std::ostream& out);

  /// If `ends_process_when_answered`, closes the answer file and ends the process with status 0.
  void answered();

  OutputFile* answer_file_ = nullptr;  ///< While `run` writes it.
  Timer timer_;
  double started_ = Deadline::processSecondsNow();  ///< Where the budget of a run begins.
  /// How long domain reduction ran past its share; the shares after it end as much later.
  double overrun_ = 0;
};

/// Writes the usage text and ends the process with status 1.
[[noreturn]] void help();

/// The part of a path after its last slash.
std::string getOutFilename(const std::string& path);

/// Writes "id=value," for each variable to standard output.
void print_assignment(const Scope& variables);

/// Does nothing; `GM::reduceDomains` does the work.
struct ReduceDomain {
  ReduceDomain(GM& /*gm*/, int /*i_bound*/) {}
};

}  // namespace skeinwalk
