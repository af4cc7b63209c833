// The VIB format of Bayesian networks: the domain sizes, then each variable with its parents and its table.

#include <iostream>
#include <optional>

#include "driver/formats/NetworkRecords.h"
#include "inference/StructureRecords.h"

namespace skeinwalk {
namespace {

// The length counts the child, which comes before its parents: a length of 3 means the child and
// then two parent ids. No entry count follows, so the size of the table comes from the family's
// domains alone.
CPT readTableRecord(TokenReader& reader, const Scope& variables, int child) {
  const int length = reader.readInt("the size of a scope", 1, isize(variables));
  readExactly(reader, child, "the child", "marg_variable==i");
  const Scope family = variablesAt(variables, readScope(reader, length - 1, isize(variables), child));
  return cptFromRowMajor(family, readEntries(reader, family));
}

}  // namespace

bool GM::readVIB(const std::string& filename) {
  std::cout << "Reading the Bayesian Network..." << std::flush;
  std::optional<TokenReader> reader = TokenReader::tryOpen(filename);
  // This return comes before startNetwork, so the model keeps its old content.
  if (!reader) {
    std::cerr << "Empty Bayesnet file\n";
    return false;
  }
  const int count = reader->readCount("the number of variables");
  startNetwork(*this, readDomainSizes(*reader, count));
  readExactly(*reader, count, "the number of tables", "num_cpts==num_variables");
  // Record i must name child i, so the functions end up in the order of the variables.
  for (int child = 0; child < count; ++child) addFunction(readTableRecord(*reader, variables, child));
  std::cout << "Done\n";
  return true;
}

}  // namespace skeinwalk
