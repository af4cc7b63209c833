// The Ergo format of Bayesian networks: the domain sizes, each variable's parents, then each one's table.

#include <iostream>

#include "driver/formats/NetworkRecords.h"
#include "inference/StructureRecords.h"
#include "support/Check.h"
#include "support/OutputFile.h"

namespace skeinwalk {
namespace {

/// Comes before the file is created, so that a refusal does not cost its old content.
void requireOneTablePerVariable(const GM& gm, const std::string& filename) {
  const auto require = [&](bool holds, const char* condition) {
    if (!holds) {
      fatal(filename + ": the Ergo format needs one table per variable, in order (" + condition + ')');
    }
  };
  require(gm.functions.size() == gm.variables.size(), "functions.size()==variables.size()");
  for (int i = 0; i < isize(gm.variables); ++i) {
    require(contains(gm.functions[i]->variables(), gm.variables[i]), "found==true");
    require(gm.variables[i]->id() == i, "curr_variable->id()==i");
    require(gm.functions[i]->hasTable(), "!table().empty()");
  }
}

Scope parentsOf(const GM& gm, int child) {
  return differenceOf(gm.functions[child]->variables(), {gm.variables[child]});
}

void writeParents(std::ostream& out, const Scope& parents) {
  out << parents.size() << ' ';
  for (const Variable* parent : parents) out << parent->id() << ' ';
  out << '\n';
}

/// The possible must not come back as the impossible. So an entry that six decimals would round to zero gets
/// an exponent, and one that the readers would take for zero even then is raised until they do not.
void writeEntry(std::ostream& out, const Double& entry) {
  if (entry.isZero() || entry.value > 5e-7L) {
    out << entry << ' ';
  } else {
    out << std::scientific << std::max(entry.value, kLargestZeroEntry * 1.000001L) << ' ';
  }
}

void writeTable(std::ostream& out, const GM& gm, int child) {
  Scope family = parentsOf(gm, child);
  family.push_back(gm.variables[child]);
  const std::vector<Double> entries = rowMajorEntries(*gm.functions[child], family);
  out << entries.size() << '\n';
  for (int i = 0; i < isize(entries); ++i) {
    writeEntry(out, entries[i]);
    if ((i + 1) % family.back()->domain_size() == 0) out << '\n';
  }
  out << '\n';
}

}  // namespace

void GM::readErgo(const std::string& filename) {
  std::cerr << "Reading Bayesnet.." << std::flush;
  TokenReader reader = TokenReader::open(filename);
  const int count = readErgoVariableCount(reader);
  startNetwork(*this, readDomainSizes(reader, count, kErgoComment));
  const std::vector<std::vector<int>> families = readErgoFamilies(reader, count);

  std::cout << "\tReading cpts" << std::flush;
  for (const std::vector<int>& ids : families) {
    const Scope family = variablesAt(variables, ids);
    reader.skipComments(kErgoComment);
    addFunction(cptFromRowMajor(family, readCountedEntries(reader, family, kFamilyCountCondition)));
  }
  std::cerr << "Done\n";
}

void GM::writeErgo(const std::string& filename) const {
  requireOneTablePerVariable(*this, filename);
  OutputFile out(filename);
  out << variables.size() << '\n';
  for (const Variable* variable : variables) out << variable->domain_size() << ' ';
  out << '\n';
  for (int child = 0; child < isize(variables); ++child) writeParents(out, parentsOf(*this, child));
  for (int child = 0; child < isize(variables); ++child) writeTable(out, *this, child);
  out.finish();
}

}  // namespace skeinwalk
