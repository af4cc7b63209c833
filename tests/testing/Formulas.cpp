#include "testing/Formulas.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "sat/cdcl/Solver.h"
#include "support/Containers.h"

namespace skeinwalk {

std::string Formula::dimacs() const {
  std::ostringstream text;
  text << "p cnf " << variables << ' ' << clauses.size() << '\n';
  for (const std::vector<int>& clause : clauses) {
    for (const int literal : clause) text << literal << ' ';
    text << "0\n";
  }
  return text.str();
}

void Formula::loadInto(Solver& solver) const {
  solver.growVariablesTo(variables);
  for (const std::vector<int>& clause : clauses) {
    vec<Lit> literals;
    for (const int number : clause) literals.push(Lit::fromDimacs(number));
    solver.addClause(literals);
  }
}

bool Formula::isSatisfiedBy(std::uint64_t assignment) const {
  const auto isTrue = [&](int literal) {
    return (assignment >> (std::abs(literal) - 1) & 1) == (literal > 0);
  };
  return std::ranges::all_of(clauses,
                             [&](const auto& clause) { return std::ranges::any_of(clause, isTrue); });
}

std::vector<std::uint64_t> Formula::models() const {
  std::vector<std::uint64_t> found;
  for (std::uint64_t assignment = 0; assignment >> variables == 0; ++assignment) {
    if (isSatisfiedBy(assignment)) found.push_back(assignment);
  }
  return found;
}

Formula randomFormula(std::mt19937& random, int variables, int clauses, int shortest, int longest) {
  Formula formula{variables, std::vector<std::vector<int>>(clauses)};
  for (std::vector<int>& clause : formula.clauses) {
    const int length = std::min<int>(variables, shortest + random() % (longest - shortest + 1));
    while (isize(clause) < length) {
      const int variable = 1 + random() % variables;
      if (!contains(clause, variable)) clause.push_back(variable);
    }
    for (int& literal : clause) literal *= random() % 2 == 0 ? 1 : -1;
  }
  return formula;
}

Formula pigeonFormula(int holes) {
  Formula formula{holes * (holes + 1), {}};
  for (int pigeon = 0; pigeon <= holes; ++pigeon) {
    std::vector<int> somewhere;
    for (int hole = 1; hole <= holes; ++hole) {
      somewhere.push_back(pigeon * holes + hole);
      for (int other = 0; other < pigeon; ++other) {
        formula.clauses.push_back({-somewhere.back(), -(other * holes + hole)});
      }
    }
    formula.clauses.push_back(somewhere);
  }
  return formula;
}

}  // namespace skeinwalk
