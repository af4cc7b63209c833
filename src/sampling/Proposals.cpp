#include "sampling/Proposals.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {
namespace {

DRC consistencyOfZeros(const GM& gm, int i_bound, const std::vector<int>& order) {
  GM cn;
  gm.convertToCN(cn);
  return {cn, i_bound, order};
}

}  // namespace

PlainProposal::PlainProposal(const GM& gm, const std::vector<int>& order) : sfs(gm.variables.size()) {
  ensure(isPermutation(order, isize(gm.variables)), "order lists every variable once");
}

FilteredProposal::FilteredProposal(const GM& gm, const std::vector<int>& order, const JG& jg)
    : cpts(gm.variables.size()), drc(consistencyOfZeros(gm, jg.i_bound, order)) {}

void FilteredProposal::getSample(int var, int& value, Double& weight, myRandom& random) {
  ensure(cpts[var].hasTable(), "the variable's block has been started");
  std::vector<Double> row;
  cpts[var].readRow(cpts[var].marg_variable(), row);
  for (int candidate = 0; candidate < isize(row); ++candidate) {
    if (!drc.isConsistent(var, candidate)) row[candidate] = Double();
  }
  value = std::max(generateSample(row, random, true), 0);
  weight = row[value];
}

RepropagatingProposal::RepropagatingProposal(const GM& gm, const std::vector<int>& order, JG& jg, int p)
    : FilteredProposal(gm, order, jg), order_(order), jg_(jg), p_(p) {}

void RepropagatingProposal::getSample(int var, int& value, Double& weight, myRandom& random) {
  buildSF(var);
  FilteredProposal::getSample(var, value, weight, random);
}

void RepropagatingProposal::buildSF(int var) {
  if (p_ <= 0 && var != order_.back()) return;
  jg_.propagate();
  ProposalTables tables(jg_, ProposalTables::kLargestOverlap);
  const std::vector<int> block = p_ > 0 ? std::vector{var} : reversed(order_);
  for (const int member : block) {
    cpts[member] = blockTable(tables, member);
    tables.give(member);
  }
}

POS::POS(const GM* gm, const std::vector<int>& order, const JG* jg) : PlainProposal(*gm, order) {
  std::cerr << "Initing POS\n";
  ProposalTables tables(*jg, ProposalTables::kLastNode);
  for (const int var : reversed(order)) {
    sfs[var] = SF(tables.tableOf(var, Double(0.01 / gm->variables[var]->domain_size())));
    tables.give(var);
  }
}

COS::COS(const GM* gm, const std::vector<int>& order, const JG* jg) : FilteredProposal(*gm, order, *jg) {
  ProposalTables tables(*jg, ProposalTables::kLargestOverlap);
  for (const int var : reversed(order)) {
    cpts[var] = tables.reportedTableOf(var, Double(0.1));
    tables.give(var);
  }
}

COSP::COSP(const GM* gm, const std::vector<int>& order, JG* jg, int p)
    : RepropagatingProposal(*gm, order, *jg, p) {
  for (int position = 0; position < isize(order); ++position) std::cerr << "0 ";
  std::cerr << " Number of times IJGP will be run =" << (p > 0 ? isize(order) : 0) << std::endl;
}

const Function* COSP::getFunction(int var) {
  buildSF(var);
  return RepropagatingProposal::getFunction(var);
}

}  // namespace skeinwalk
