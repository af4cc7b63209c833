// Feeds one reader, named by FUZZED_READER, with whatever the fuzzer makes up. A refusal is a pass; a crash,
// a failed check, a leak, a hang and a huge allocation are not.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "driver/Driver.h"
#include "inference/HyperGraph.h"
#include "sat/cdcl/Dimacs.h"
#include "support/Memory.h"

namespace skeinwalk {

struct Refusal {};

// Takes the place of the library's own, which would end the fuzzer.
void exitWith(int /*status*/) { throw Refusal(); }

// Takes the place of the library's own, so that what a reader may take stays well below the fuzzer's limits.
std::uint64_t memoryLimitBytes() { return std::uint64_t{64} << 20; }

namespace fuzzed {

template <class Action>
void attempt(Action action) {
  try {
    action();
  } catch (const Refusal&) {
  }
}

/// Whatever was read must be fit for the first steps of a run.
void use(GM& gm) {
  gm.setEvidenceBeliefsUAI08({});
  if (gm.variables.size() < 100 &&
      std::ranges::all_of(domainSizes(gm.variables), [](int size) { return size < 100; })) {
    gm.convertToSATUAI10();
  }
}

void prob_cnf(const std::string& path) {
  GM gm;
  gm.readProbCNF(path);
  use(gm);
}

void plain_cnf(const std::string& path) {
  GM gm;
  if (gm.readCNF(path)) use(gm);
}

void dimacs_solver(const std::string& path) {
  Solver solver;
  loadDimacs(path, solver);
  solver.solve(0, {});
}

void dimacs_instance(const std::string& path) { SATInstance().bReadDimacs(path); }

void uai(const std::string& path) {
  GM gm;
  gm.readUAI08(path);
  use(gm);
}

void ergo(const std::string& path) {
  attempt([&] { HyperGraph().readErgo(path); });
  GM gm;
  gm.readErgo(path);
  gm.writeErgo("/dev/null");
  use(gm);
}

void vib(const std::string& path) {
  GM gm;
  if (gm.readVIB(path)) use(gm);
}

void evidence(const std::string& path) {
  const auto smallModel = [] {
    GM gm;
    for (const int size : {2, 3, 1, 2}) gm.addVariable(size);
    for (const std::vector<int>& scope : {std::vector{0, 1}, {1, 2, 3}, {3}}) {
      gm.addFunction(Function(variablesAt(gm.variables, scope), Double(0.5)));
    }
    return gm;
  };
  for (const auto read :
       {&GM::readUAIO8Evidence, &GM::readEvidenceErgo, &GM::readEvidenceVIB, &GM::readEvidence1}) {
    attempt([&] { (smallModel().*read)(path); });
  }
  GM gm = smallModel();
  gm.type = MARKOV;
  Driver driver;
  driver.evidfilename = path;
  driver.readEvidence(gm);
  driver.answer(gm, std::cout);
}

}  // namespace fuzzed
}  // namespace skeinwalk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skeinwalk;
  static const int file = memfd_create("input", 0);
  ensure(ftruncate(file, 0) == 0 && pwrite(file, data, size, 0) == static_cast<ssize_t>(size),
         "the input is written");
  fuzzed::attempt([] { fuzzed::FUZZED_READER("/proc/self/fd/" + std::to_string(file)); });
  return 0;
}
