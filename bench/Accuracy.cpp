// Runs the driver, at its default budget, on models whose answer is known, and writes the README's table.

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "GeneratedModels.h"
#include "driver/Driver.h"

namespace skeinwalk {
namespace {

void report(const char* name, GM gm, double log10_count) {
  const int variables = isize(gm.variables);
  // Each variable is true with probability one half, so the answer sought is the count over
  // 2^variables. Two neighbouring cells have 3 independent sets out of 4 assignments, which gives
  // log10(3) - 2 log10(2) = -0.125.
  const double truth = log10_count - variables * std::log10(2);
  std::ostringstream answer;
  std::ostringstream progress;
  const std::clock_t start = std::clock();
  {
    const Quiet quiet;
    // This has to follow Quiet, so that the driver's progress lines end up in the buffer searched
    // below.
    std::cerr.rdbuf(progress.rdbuf());
    Driver().answer(gm, answer << std::setprecision(15));
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  // The route is known only from this word in the progress text. If the driver worded it
  // differently, exact runs would be listed as sampling.
  const bool exact = progress.str().find("Exact") != std::string::npos;
  // The error is a difference of logarithms: 0.01 means a count about 2.3% off.
  std::printf("| %s | %d | %s | %.6g | %.1g | %.2f |\n", name, variables, exact ? "exact" : "sampling", truth,
              std::abs(std::stod(answer.str()) - truth), seconds);
  std::fflush(stdout);
}

}  // namespace
}  // namespace skeinwalk

int main() {
  using namespace skeinwalk;
  std::puts("| model | variables | route | true log10 | error | CPU seconds |\n|---|--:|---|--:|--:|--:|");
  const auto grid = [](const char* name, int width, int height) {
    report(name, independentSets(width, height), log10IndependentSets(width, height));
  };
  grid("independent sets of a chain", 1, 50000);
  grid("independent sets of a 16 x 16 grid", 16, 16);
  grid("independent sets of a 20 x 20 grid", 20, 20);
  grid("independent sets of an 18 x 200 grid", 18, 200);
  report("domino tilings of a 16 x 16 board", dominoTilings(16), log10DominoTilings(16));
  report("Latin squares of order 8", latinSquares(8), std::log10(108776032459082956800.0));
}
