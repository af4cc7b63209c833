/*
 * Counts the models of a clause set by writing it to a DIMACS file, running a counter and reading
 * its answer back from a second file. The built-in and the outside counter use the same two files,
 * so the reading step is shared. Both names are fixed and relative to the working directory, so
 * calls there must not overlap.
 */
#include "sampling/ModelCounter.h"

#include <cstdlib>
#include <iostream>

#include "sat/dpll/SATSolver.h"
#include "support/ChildProcess.h"
#include "support/OutputFile.h"
#include "support/Silence.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

constexpr const char* kFormulaFile = "sat_tmp.cnf";
constexpr const char* kCountFile = "t";

void writeFormula(const GM& gm, const vec<Lit>& units) {
  OutputFile file(kFormulaFile);
  // Each unit is written as a clause of its own, so 3 clauses and 2 units give a clause count of
  // 5.
  file << "p cnf " << gm.numberedByClauses().size() << ' ' << gm.clauses.size() + units.size() << '\n';
  for (const std::vector<Lit>& clause : gm.clauses) writeClause(file, clause);
  for (const Lit unit : units) writeClause(file, {unit});
  // The file has to be complete before a counter opens it.
  file.finish();
}

bool runOwnCounter() {
  // Mutes standard output until the function returns.
  const Silence quiet(std::cout);
  SATInstance formula;
  if (!formula.bReadDimacs(kFormulaFile)) return false;
  SATSolver solver(&formula);
  solver._bEnumerate = false;
  solver._bUnlimitedTime = true;
  solver.eSolve();
  OutputFile file(kCountFile);
  // Written as decimal text, the count takes the same path as an outside program's answer.
  file << solver.xSolutionCount().get_str() << '\n';
  file.finish();
  return true;
}

/// In extended precision, since a count may well exceed 10^308.
long double readCount() {
  TokenReader reader = TokenReader::open(kCountFile);
  const std::string word = reader.readWord("a model count");
  char* end = nullptr;
  const long double count = std::strtold(word.c_str(), &end);
  // An unmoved `end` means that no number was found. The finite test turns away counts too large
  // for the type as well as a literal "inf" or "nan".
  if (end == word.c_str() || !std::isfinite(count)) reader.fail("a model count");
  return count;
}

[[noreturn]] void failWithoutModels() { fatal(std::string(kFormulaFile) + ": the formula has no model"); }

}  // namespace

long double checkNumSolutions(const GM& gm, const vec<Lit>& units, const std::string& counter_path) {
  writeFormula(gm, units);
  // Otherwise a counter that wrote nothing could leave an earlier count to be read as this one's.
  removeStaleFile(kCountFile);
  if (contains(gm.clauses, std::vector<Lit>())) {
    failWithoutModels();  // DIMACS readers refuse an empty clause.
  }
  if (!(counter_path.empty() ? runOwnCounter()
                             : runProgram({counter_path, kFormulaFile, "-q"}, kCountFile))) {
    fatal(std::string(kFormulaFile) + ": the model counter " + counter_path + " failed");
  }
  const long double count = readCount();
  // A returned count is thus above zero.
  if (count <= 0) failWithoutModels();
  return count;
}

}  // namespace skeinwalk
