// What the driver takes from outside the model file: arguments, environment and evidence.

#include <cstdlib>
#include <iostream>
#include <map>

#include "driver/Driver.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

Driver::Evidence readEvidenceList(TokenReader& reader, const GM& gm) {
  Driver::Evidence evidence;
  std::map<int, int> observed;
  for (int left = reader.readCount("the number of observations"); left > 0; --left) {
    const int var = reader.readInt("a variable", 0, isize(gm.variables) - 1);
    // The range comes from the variable's own domain, which may be looked up because `var` was
    // checked just above.
    const int value = reader.readInt("a value", 0, gm.variables[var]->domain_size() - 1);
    // `emplace` leaves an earlier entry in place and returns it. Repeating an observation with the
    // same value is therefore accepted, and the pair is listed twice; a different value is an
    // error.
    if (observed.emplace(var, value).first->second != value) reader.fail("the value observed before");
    evidence.emplace_back(var, value);
  }
  return evidence;
}

}  // namespace

void help() {
  std::cerr << "Usage: program [options] <prob-cnf-file> <random-seed> <outfile>\n"
               "\t The four arguments are required\n"
               "\t The output will be stored in <outfile> \n"
            << std::string(85, '-') << '\n';
  exitWith(1);
}

long Driver::shrunkBudget(long seconds) {
  // The cast truncates: 10 seconds give 8 * 0.93 = 7.44, hence 7, and 50 give 48 * 0.97 = 46.56,
  // hence 46.
  return static_cast<long>((seconds - 2.0L) * (seconds > 49 ? 0.97 : 0.93));
}

void Driver::readEnvironment() {
  long seconds = kDefaultSeconds;
  if (const char* text = std::getenv("UAI_TIME"); text != nullptr) {
    std::cout << "Read total-time = " << text << std::endl;
    // Text that does not start with a number gives 0; `budget_seconds` is then raised to 1, while
    // `total_time` is not.
    seconds = std::strtol(text, nullptr, 10);
  }
  std::cerr << "Time-bound=" << seconds << std::endl;
  total_time = shrunkBudget(seconds);
  budget_seconds = std::max(seconds, 1L);
}

void Driver::readParameters(int argc, const char* const* argv) {
  if (argc < 4) help();
  // Counted from the end, so whatever stands before the last three arguments is passed over.
  uaifilename = argv[argc - 3];
  seed = static_cast<int>(std::strtol(argv[argc - 2], nullptr, 10));
  task = "PR";
  outfilename = argv[argc - 1];
  std::cout << outfilename << std::endl;
}

void Driver::readEvidence(const GM& gm) {
  // If the file does not open, `evidences` keeps what it held; an empty file clears it.
  if (std::optional<TokenReader> reader = TokenReader::tryOpen(evidfilename)) {
    evidences.clear();
    const int lists = reader->atEnd() ? 0 : reader->readCount("the number of evidence lists");
    while (isize(evidences) < lists) evidences.push_back(readEvidenceList(*reader, gm));
  }
  std::cout << "Evidence read\n";
}

// Without a slash, `rfind` returns `npos`, and adding 1 wraps to 0, so the whole path is returned.
std::string getOutFilename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void print_assignment(const Scope& variables) {
  for (const Variable* variable : variables) std::cout << variable->id() << '=' << variable->value() << ',';
  std::cout << std::endl;
}

}  // namespace skeinwalk
