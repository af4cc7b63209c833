/*
 * Fills a clause store from DIMACS text or from random draws, and writes it out again. Reading
 * takes the header first, then has one ClauseBuilder gather, check and normalise each clause
 * before it is added as essential. The first error ends the reading, and its false result is
 * passed up through the calls.
 */
#include "sat/SATInstance.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "sat/dpll/Random.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

constexpr const char* kNotDimacs = "File not in DIMACS format?";
constexpr const char* kUnexpectedEnd = "Unexpected end of file.";

bool bRefuse(const char* aReason_) {
  std::cout << "\nError: " << aReason_ << std::endl;
  return false;
}

/// The literals of the clause being read, each once. It holds what the clause holds, however large the
/// number of variables that the header gives.
struct ClauseBuilder {
  explicit ClauseBuilder(int iVariables_) : iVariables(iVariables_) {}

  bool bRead(TokenReader& xReader_) {
    aWord.clear();
    xReader_.skipComments('c');
    while (const std::optional<int> iLiteral = xReader_.nextInt()) {
      if (*iLiteral == 0) return bClose() || bRefuse("encountered a 0 length clause \n");
      // Tested before std::abs below, which would overflow for the smallest int.
      if (*iLiteral > iVariables || *iLiteral < -iVariables) {
        return bRefuse("some variable is numbered larger than the maximum.");
      }
      aWord.push_back(RClause::iWord(std::abs(*iLiteral) - 1, *iLiteral < 0));
    }
    return bRefuse(xReader_.atEnd() ? kUnexpectedEnd : kNotDimacs);
  }

  /// Sorts the literals by variable, drops repeats and notes a tautology. False for an empty clause.
  bool bClose() {
    // Sorting by variable and then sign brings equal words together. For "3 -1 3 1 0" the
    // variables become 0, negated 0, 2, 2, and dropping the repeat leaves a tautology on variable
    // 0.
    std::ranges::sort(aWord, [](std::int32_t a, std::int32_t b) {
      return std::pair(a & INT32_MAX, a < 0) < std::pair(b & INT32_MAX, b < 0);
    });
    aWord.erase(std::unique(aWord.begin(), aWord.end()), aWord.end());
    // Repeats must be gone by now: two neighbours of one variable can then differ only in sign.
    bTautology = std::ranges::adjacent_find(aWord, [](std::int32_t a, std::int32_t b) {
                   return (a & INT32_MAX) == (b & INT32_MAX);
                 }) != aWord.end();
    return !aWord.empty();
  }

  int iVariables;
  std::vector<std::int32_t> aWord;
  bool bTautology = false;
};

}  // namespace

bool SATInstance::bReadDimacs(std::istream& xIn_) {
  std::cout << "c Reading instance..." << std::flush;
  TokenReader xReader(xIn_, "");
  xReader.skipComments('c');
  if (xReader.peek() != 'p') return bRefuse(kNotDimacs);
  xReader.skipCharacter();
  xReader.nextWord();
  // A missing number becomes -1 and so fails the same test as a negative one.
  const int iVariables = xReader.nextInt().value_or(-1);
  const int iClauses = xReader.nextInt().value_or(-1);
  if (iVariables < 0 || iClauses < 0) return bRefuse(kNotDimacs);
  // Clauses already in the store may use higher variables, so their number is kept if larger: 10
  // before and 4 in the header give 10, but an empty store takes 4.
  _iNumVariables = std::max(iClauseCount() > 0 ? _iNumVariables : 0, iVariables);

  ClauseBuilder xClause(iVariables);
  for (int i = 0; i < iClauses; ++i) {
    if (!xClause.bRead(xReader)) return false;
    // A tautology still uses up one of the clauses that the header announces.
    if (xClause.bTautology) continue;
    // The move leaves aWord in an unspecified state, which is why bRead begins by clearing it.
    vAddClause(std::make_unique<RClause>(std::move(xClause.aWord), RClause::ESSENTIAL));
  }
  std::cout << "..done." << std::endl;
  return true;
}

bool SATInstance::bReadDimacs(const std::string& xFileName_) {
  std::ifstream xFile(xFileName_);
  return bReadDimacs(xFile);
}

void SATInstance::vOutputDimacs(std::ostream& xOut_) const {
  const auto vOutputClauses = [&](bool bEssential_) {
    for (const auto& pClause : _aClause) {
      if ((pClause->eType() == RClause::ESSENTIAL) != bEssential_) continue;
      pClause->vOutput(xOut_);
      xOut_ << " 0\n";
    }
  };
  // The count covers both passes below, the derived clauses included.
  xOut_ << "p cnf " << _iNumVariables << ' ' << iClauseCount() << '\n';
  vOutputClauses(true);
  xOut_ << "c NOTE: The following clauses are derived (non-essential):\n";
  vOutputClauses(false);
  xOut_.flush();
}

void SATInstance::vMakeRandom_3SAT(int iVariables_, int iClauses_) {
  // With fewer variables the loop that looks for three distinct ones would not end.
  if (iVariables_ < 3) fatal("a random 3-SAT formula needs at least three variables");
  _iNumVariables = iVariables_;
  for (int i = 0; i < iClauses_; ++i) {
    std::vector<std::int32_t> aLiteral;
    while (aLiteral.size() < 3) {
      const auto eID = static_cast<std::int32_t>(genrand() % iVariables_);
      if (!contains(aLiteral, eID)) aLiteral.push_back(eID);
    }
    // Signs come after the search for distinct variables, because a negated word would no longer
    // compare equal to its bare id.
    for (std::int32_t& iLiteral : aLiteral) iLiteral = RClause::iWord(iLiteral, genrand() % 2 == 1);
    vAddClause(std::make_unique<RClause>(std::move(aLiteral), RClause::ESSENTIAL));
  }
}

}  // namespace skeinwalk
