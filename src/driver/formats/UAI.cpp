// The UAI 2008 model format: the kind of network, the domain sizes, every scope, then every table.

#include <iostream>
#include <utility>

#include "driver/formats/NetworkRecords.h"
#include "inference/StructureRecords.h"

namespace skeinwalk {
namespace {

// `shortest` is 0 for Markov functions, which may be constants, and 1 for families, which need at
// least their child.
Scope readScopeRecord(TokenReader& reader, const GM& gm, int shortest) {
  const int length = reader.readInt("the size of a scope", shortest, isize(gm.variables));
  return variablesAt(gm.variables, readScope(reader, length, isize(gm.variables)));
}

/// Also notes in the model which values occur.
std::vector<Double> readTableRecord(TokenReader& reader, GM& gm, const Scope& listed,
                                    std::string_view condition) {
  std::vector<Double> entries = readCountedEntries(reader, listed, condition);
  for (const Double& entry : entries) {
    if (entry.isZero()) {
      // A single zero entry anywhere in the file is enough to switch the mode, and no later entry
      // switches it back.
      gm.mode = DET;
    } else {
      gm.addToWCSP(entry);
    }
  }
  return entries;
}

void readMarkovFunctions(TokenReader& reader, GM& gm) {
  const int count = reader.readCount("the number of functions");
  // The file gives every scope before the first table, so the scopes are kept until the tables
  // arrive, and the k-th table belongs to the k-th scope.
  std::vector<Scope> scopes;
  while (isize(scopes) < count) scopes.push_back(readScopeRecord(reader, gm, 0));
  for (const Scope& listed : scopes) {
    gm.addFunction(
        functionFromRowMajor(listed, readTableRecord(reader, gm, listed, "num_probabilities == num_values")));
  }
}

/// One per variable, in any order.
std::vector<Scope> readFamilies(TokenReader& reader, const GM& gm) {
  const int count = isize(gm.variables);
  readExactly(reader, count, "the number of tables", "one per variable");
  // There are as many families as variables and no child may come twice, so each variable ends up
  // with exactly one family.
  std::vector<Scope> families(count);
  std::vector<bool> has_table(count);
  for (Scope& family : families) {
    family = readScopeRecord(reader, gm, 1);
    if (has_table[family.back()->id()]) reader.fail("a child that has no table yet");
    has_table[family.back()->id()] = true;
  }
  return families;
}

void readBayesianTables(TokenReader& reader, GM& gm) {
  // Tables are read in file order but stored under the id of their child. With children listed as
  // 2, 0, 1 they are still added as 0, 1, 2, so that function i is the table of variable i, which
  // makeCopy and writeErgo check.
  std::vector<CPT> tables(gm.variables.size());
  for (const Scope& family : readFamilies(reader, gm)) {
    tables[family.back()->id()] =
        cptFromRowMajor(family, readTableRecord(reader, gm, family, kFamilyCountCondition));
  }
  for (CPT& table : tables) gm.addFunction(std::move(table));
}

}  // namespace

void GM::readUAI08(const std::string& filename) {
  TokenReader reader = TokenReader::open(filename);
  const std::string kind = reader.readWord("BAYES or MARKOV");
  if (kind == "BAYES") type = BAYES;
  if (kind == "MARKOV") type = MARKOV;
  std::cerr << (type == BAYES ? "Reading bayesnet\n" : "Reading Markov network\n");

  startNetwork(*this, readDomainSizes(reader, reader.readCount("the number of variables")));
  // The ids and the variable list are recorded while they still match the file, since taking in
  // evidence later removes variables.
  for (Variable* variable : variables) variable->setOrigId(variable->id());
  copy_of_variables = variables;
  if (type == BAYES) {
    readBayesianTables(reader, *this);
  } else {
    readMarkovFunctions(reader, *this);
  }
}

}  // namespace skeinwalk
