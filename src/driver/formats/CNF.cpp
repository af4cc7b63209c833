// The readers of weighted and plain CNF files.

#include <iostream>
#include <set>

#include "model/GM.h"
#include "support/Memory.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

constexpr const char* kNotDimacs = "\nError: File not in DIMACS format?\n";

// The two numbers as the problem line claims them: "p cnf 3 2" gives 3 variables and 2 clauses.
struct Counts {
  int variables;
  int clauses;
};

/// The reader stands at the "p". Without priors to follow, no later number backs the count of variables.
Counts readProblemLine(TokenReader& reader, bool priors_follow) {
  // Steps over the "p", so that the next word is the format's name, which is read but not used.
  reader.skipCharacter();
  reader.readWord("the format's name");
  // This count also limits the literals read later, which must lie between its negative and
  // itself.
  const int variables = reader.readInt("the number of variables", 0, kMaxSatVariables);
  // A variable, and its places in `variables` and `clause_variables`.
  if (!priors_follow && !fitsInMemory(variables, sizeof(Variable) + 2 * sizeof(void*))) {
    reader.fail("a number of variables that fits in memory");
  }
  return {variables, reader.readCount("the number of clauses")};
}

void skipToClause(TokenReader& reader) {
  // Comment lines may stand before any clause. A file that ends while the problem line still
  // promises clauses is an error.
  reader.skipComments('c');
  if (!reader.atEnd()) return;
  std::cout << "\nError: Unexpected end of file.\n";
  reader.fail("a clause");
}

/// The literals up to the next 0, in file order, each once.
std::vector<Lit> readLiterals(TokenReader& reader, int variables) {
  std::vector<Lit> clause;
  // The closing 0 ends the loop and is not stored; a 0 at once gives an empty clause.
  while (const int number = reader.readInt("a literal or 0", -variables, variables)) {
    clause.push_back(Lit::fromDimacs(number));
  }
  // Sorting a copy brings duplicates side by side while `clause` keeps the file's order. The set
  // is built only when there is a duplicate: "3 -1 3 0" becomes 3, -1. A literal and its negation
  // differ, so both stay.
  std::vector<Lit> sorted = clause;
  std::ranges::sort(sorted);
  if (std::ranges::adjacent_find(sorted) != sorted.end()) {
    std::set<Lit> met;
    std::erase_if(clause, [&](Lit literal) { return !met.insert(literal).second; });
  }
  return clause;
}

std::vector<double> readProbabilities(TokenReader& reader, int count) {
  constexpr const char* kExpected = "a probability";
  std::vector<double> probabilities;
  for (int left = count; left > 0; --left) {
    // The last number goes through its own call, `readLastDouble`; a count of zero reads nothing.
    probabilities.push_back(left > 1 ? reader.readDouble(kExpected) : reader.readLastDouble(kExpected));
  }
  return probabilities;
}

void startWithBinaryVariables(GM& gm, int count) {
  // `readProbCNF` looks up priors by variable id, so the ids must match the places in the file;
  // variables already present would shift them.
  ensure(gm.variables.empty() && gm.functions.empty() && gm.clauses.empty(), "the model is empty");
  while (isize(gm.variables) < count) gm.addVariable(2);
  gm.clause_variables = gm.variables;
}

}  // namespace

void Function::readCNF(TokenReader& reader, const Scope& variables, std::vector<Lit>& clause,
                       double /*falsified_value*/, int max_clause_arity) {
  const std::vector<Lit> literals = readLiterals(reader, isize(variables));
  // Appends, so the caller must pass an empty `clause` to get just this one.
  clause.insert(clause.end(), literals.begin(), literals.end());
  // The clause is built as a separate function, whose scope and table are then moved into this
  // one.
  Function read = Function::clause(literals, variables, max_clause_arity);
  replace(std::move(read.variables_), std::move(read.table_));
}

void GM::readProbCNF(const std::string& filename) {
  TokenReader reader = TokenReader::open(filename);
  // Steps one character at a time until a "p" outside the comments, with a message for each
  // character skipped; only the end of the file stops the search with an error.
  for (reader.skipComments('c'); reader.peek() != 'p'; reader.skipComments('c')) {
    if (reader.atEnd()) reader.fail("the problem line \"p cnf VARIABLES CLAUSES\"");
    std::cout << kNotDimacs;
    reader.skipCharacter();
  }
  // Nothing is built until the whole file has proved sound, so that its counts alone never take memory.
  const Counts counts = readProblemLine(reader, true);
  std::vector<std::vector<Lit>> read;
  while (isize(read) < counts.clauses) {
    skipToClause(reader);
    read.push_back(readLiterals(reader, counts.variables));
  }
  const std::vector<double> probabilities = readProbabilities(reader, counts.variables);

  type = MARKOV;
  mode = DET;
  // The variables must exist before the clauses, whose functions are built over them.
  startWithBinaryVariables(*this, counts.variables);
  clauses = std::move(read);
  for (const std::vector<Lit>& clause : clauses) {
    // A single clause function without a table sets the flag, and `Driver::takesExactRoute` then
    // refuses the exact route.
    if (!addFunction(Function::clause(clause, variables, max_clause_arity))->hasTable()) {
      missing_tables = true;
    }
  }
  // The clauses can only take weight away, so the priors' sums bound the answer; each is 1 within [0, 1].
  upper_bound = LogDouble();
  for (Variable* variable : variables) {
    // Where `long double` is wider than `double`, `1 - p` keeps digits that a tiny prior would
    // otherwise lose.
    const long double p = probabilities[variable->id()];
    // The table is indexed by value: a prior of 0.3 gives 0.7 for value 0 and 0.3 for value 1.
    addFunction(Function({variable}, {Double::orZero(1 - p), Double::orZero(p)}));
    if (p <= 0) std::cerr << "Is zero\n";
    // Outside [0, 1] the larger entry is the factor: both 1.5 and -0.5 raise the bound by 1.5.
    if (p < 0 || p > 1) upper_bound *= LogDouble::of(std::max(p, 1 - p));
  }
  std::cout << "Problem read\n";
}

bool GM::readCNF(const std::string& filename) {
  TokenReader reader = TokenReader::open(filename);
  reader.skipComments('c');
  // Unlike `readProbCNF`, this does not search on for a "p": the first character after the
  // comments decides, and on false the model is unchanged.
  if (reader.peek() != 'p') {
    std::cout << kNotDimacs;
    return false;
  }
  const Counts counts = readProblemLine(reader, false);
  startWithBinaryVariables(*this, counts.variables);
  // `clauses` is its own counter: the `emplace_back` below adds one entry per round, which
  // `Function::readCNF` fills along with the empty function just added.
  while (isize(clauses) < counts.clauses) {
    skipToClause(reader);
    addFunction(Function())
        ->readCNF(reader, variables, clauses.emplace_back(), falsified_value, max_clause_arity);
  }
  std::cout << "Problem read\n";
  return true;
}

}  // namespace skeinwalk
