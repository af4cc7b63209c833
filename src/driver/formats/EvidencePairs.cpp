// The evidence files of the UAI, Ergo and VIB formats: a count, then that many variables with their values.

#include <algorithm>
#include <iostream>
#include <limits>
#include <utility>

#include "model/GM.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

using Evidence = std::vector<Function::Setting>;

TokenReader openAfterFirstLine(const std::string& filename) {
  TokenReader reader = TokenReader::open(filename);
  reader.skipLine();
  return reader;
}

/// `echo` writes each pair as soon as it is read.
Evidence readPairs(TokenReader reader, const Scope& variables, int lowest_count = 0, bool echo = false) {
  const int count = reader.readInt("the number of observations", lowest_count, TokenReader::kMaxInt);
  Evidence evidence;
  std::vector<bool> observed(variables.size());
  while (isize(evidence) < count) {
    const int var = reader.readInt("a variable with var < variables.size()", 0, isize(variables) - 1);
    if (observed[var]) reader.fail("a variable that is not yet observed");
    observed[var] = true;
    evidence.emplace_back(variables[var], reader.readInt("a value with val < variables[var]->domain_size()",
                                                         0, variables[var]->domain_size() - 1));
    if (echo) std::cout << var << ' ' << evidence.back().second << std::endl;
  }
  return evidence;
}

/// Restricts every function to its unobserved variables, and folds those whose whole scope is observed into
/// the factor. A function without an observed variable stays as it is, even a constant.
void absorbEvidence(GM& gm) {
  std::vector<const Function*> folded;
  for (Function* function : gm.functions) {
    if (!function->hasTable() || std::ranges::none_of(function->variables(), &Variable::isAssigned)) continue;
    function->removeEvidence();
    if (!function->variables().empty()) continue;
    gm.foldConstant(function->table()[0]);
    folded.push_back(function);
  }
  std::ranges::sort(folded);
  gm.removeFunctions([&](const Function& f) { return std::ranges::binary_search(folded, &f); });
}

void reportFactor(const GM& gm) {
  std::cerr << "Mult-factor = ";
  if (gm.log_scale == 0 || gm.mult_factor.isZero()) {
    std::cerr << gm.mult_factor << std::endl;  // The way through the logarithm would blur its last digits.
  } else {
    std::cerr << std::fixed << gm.logFactor() << std::endl;
  }
}

/// Gives the index that each remaining variable had before.
std::vector<int> fold(GM& gm, const Evidence& evidence) {
  gm.resetFactor();
  for (const auto& [variable, value] : evidence) variable->assign(value);
  absorbEvidence(gm);
  gm.renumberFunctions();
  reportFactor(gm);

  std::vector<int> old_ids = idsOf(unassignedPart(gm.variables));
  for (Variable* variable : gm.variables) {
    if (variable->isAssigned()) variable->shrinkToValue();  // The form in which marginals show a fixed value.
  }
  gm.removeVariables(&Variable::isAssigned);
  return old_ids;
}

}  // namespace

void GM::readUAIO8Evidence(const std::string& filename) {
  old_variable_ids = fold(*this, readPairs(TokenReader::open(filename), variables));
}

void GM::readEvidenceErgo(const std::string& filename) {
  old_variable_ids = fold(*this, readPairs(openAfterFirstLine(filename), variables));
}

void GM::readEvidenceVIB(const std::string& filename) {
  fold(*this, readPairs(TokenReader::open(filename), variables, 0, true));
  // Only a function without a table can have kept an observed variable.
  for (const Function* function : functions) {
    if (std::ranges::any_of(function->variables(), &Variable::isAssigned)) {
      std::cerr << "Something wrong in assigning evidence\n";
    }
  }
}

void GM::readEvidence1(const std::string& filename) {
  resetFactor();
  // In this file a negative count means no evidence.
  const Evidence evidence =
      readPairs(openAfterFirstLine(filename), variables, std::numeric_limits<int>::min());
  for (const auto& [variable, value] : evidence) {
    Function indicator({variable}, Double());
    indicator.table()[value] = Double(1);
    functions.push_back(own(std::move(indicator)));
  }
}

}  // namespace skeinwalk
