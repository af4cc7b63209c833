#include "sat/SATInstance.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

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

/// The literals of the clause being read, each once.
struct ClauseBuilder {
  explicit ClauseBuilder(int iVariables_)
      : iVariables(iVariables_), xPositive(iVariables_), xNegative(iVariables_) {}

  bool bRead(TokenReader& xReader_) {
    xPositive.vClear();
    xNegative.vClear();
    xReader_.skipComments('c');
    while (const std::optional<int> iLiteral = xReader_.nextInt()) {
      if (*iLiteral == 0) return !bIsEmpty() || bRefuse("encountered a 0 length clause \n");
      if (*iLiteral > iVariables || *iLiteral < -iVariables) {
        return bRefuse("some variable is numbered larger than the maximum.");
      }
      (*iLiteral > 0 ? xPositive : xNegative).vAddVariable(std::abs(*iLiteral) - 1);
    }
    return bRefuse(xReader_.atEnd() ? kUnexpectedEnd : kNotDimacs);
  }

  bool bIsEmpty() const { return xPositive.iCount() + xNegative.iCount() == 0; }
  bool bIsTautology() const {
    return std::ranges::any_of(xPositive, [&](int eID_) { return xNegative.bHasVariable(eID_); });
  }

  int iVariables;
  VariableSet xPositive;
  VariableSet xNegative;
};

}  // namespace

bool SATInstance::bReadDimacs(std::istream& xIn_) {
  std::cout << "c Reading instance..." << std::flush;
  TokenReader xReader(xIn_, "");
  xReader.skipComments('c');
  if (xReader.peek() != 'p') return bRefuse(kNotDimacs);
  xReader.skipCharacter();
  xReader.nextWord();
  const int iVariables = xReader.nextInt().value_or(-1);
  const int iClauses = xReader.nextInt().value_or(-1);
  if (iVariables < 0 || iClauses < 0) return bRefuse(kNotDimacs);
  if (!xReader.backs(iVariables)) return bRefuse("far more variables than the file can mention.");
  _iNumVariables = std::max(iClauseCount() > 0 ? _iNumVariables : 0, iVariables);

  ClauseBuilder xClause(iVariables);
  for (int i = 0; i < iClauses; ++i) {
    if (!xClause.bRead(xReader)) return false;
    if (xClause.bIsTautology()) continue;
    vAddClause(std::make_unique<RClause>(xClause.xPositive.xList(), xClause.xNegative.xList(), 1));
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
  xOut_ << "p cnf " << _iNumVariables << ' ' << iClauseCount() << '\n';
  vOutputClauses(true);
  xOut_ << "c NOTE: The following clauses are derived (non-essential):\n";
  vOutputClauses(false);
  xOut_.flush();
}

void SATInstance::vMakeRandom_3SAT(int iVariables_, int iClauses_) {
  if (iVariables_ < 3) fatal("a random 3-SAT formula needs at least three variables");
  _iNumVariables = iVariables_;
  for (int i = 0; i < iClauses_; ++i) {
    std::vector<std::int32_t> aLiteral;
    while (aLiteral.size() < 3) {
      const auto eID = static_cast<std::int32_t>(genrand() % iVariables_);
      if (!contains(aLiteral, eID)) aLiteral.push_back(eID);
    }
    for (std::int32_t& iLiteral : aLiteral) iLiteral = RClause::iWord(iLiteral, genrand() % 2 == 1);
    vAddClause(std::make_unique<RClause>(std::move(aLiteral), RClause::ESSENTIAL));
  }
}

}  // namespace skeinwalk
