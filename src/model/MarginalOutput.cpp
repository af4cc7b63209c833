/*
 * Prints marginals as one line: the number of variables, then for each its domain size and its
 * probabilities. Domains are written as they were read, so `writeFixed` and `writeFree` map the
 * current values back through `valueAsRead`. The overloads for functions copy out the tables and
 * pass them on.
 */
#include <iostream>

#include "model/GM.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

Marginals tablesOf(const std::vector<Function>& functions) {
  Marginals tables;
  tables.reserve(functions.size());
  for (const Function& function : functions) tables.push_back(function.table());
  return tables;
}

// An assigned variable must be down to one value, which gets the 1. With three values as read and
// `valueAsRead(0)` equal to 2, this writes 0 0 1.
void writeFixed(const Variable& variable, std::ostream& out) {
  ensure(variable.domain_size() == 1, "copy_of_variables[i]->domain_size()==1");
  ensure(variable.value() == 0, "copy_of_variables[i]->value()==0");
  for (int value = 0; value < variable.domainSizeAsRead(); ++value) {
    out << (value == variable.valueAsRead(0) ? "1 " : "0 ");
  }
}

void writeFree(const Variable& variable, const Marginals& marginals, std::ostream& out) {
  // Entries start at zero, so a value no longer in the domain keeps probability 0. If values 0 and
  // 1 were read as 0 and 2, weights 1 and 3 become 1, 0, 3 before normalising.
  std::vector<Double> as_read(variable.domainSizeAsRead());
  for (int value = 0; value < variable.domain_size(); ++value) {
    ensure(variable.id() >= 0 && variable.id() < isize(marginals), "the variable is still in the model");
    const std::vector<Double>& weights = marginals[variable.id()];
    ensure(isize(weights) == variable.domain_size(), "marginals[id].size() == domain_size()");
    as_read[variable.valueAsRead(value)] = weights[value];
  }
  normalize_table(as_read);
  for (const Double& probability : as_read) out << probability << ' ';
}

}  // namespace

void GM::printMarginalsUAI10(const Marginals& marginals, std::ostream& out) const {
  out << copy_of_variables.size() << ' ';
  for (const Variable* variable : copy_of_variables) {
    out << variable->domainSizeAsRead() << ' ';
    if (variable->isAssigned()) {
      writeFixed(*variable, out);
    } else {
      writeFree(*variable, marginals, out);
    }
  }
  out << std::endl;
}

void GM::printMarginalsUAI10(const std::vector<Function>& marginals, std::ostream& out) const {
  printMarginalsUAI10(tablesOf(marginals), out);
}

void GM::printMarginalsUAI08(const Marginals& marginals) const {
  std::cout << std::fixed << "m ";
  printMarginalsUAI10(marginals, std::cout);
}

void GM::printMarginalsUAI08(const std::vector<Function>& marginals) const {
  printMarginalsUAI08(tablesOf(marginals));
}

}  // namespace skeinwalk
