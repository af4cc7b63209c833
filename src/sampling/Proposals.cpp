/*
 * Implements the proposals, which differ in when their tables are built and whether draws are
 * filtered. Tables are made in the order of drawing, the reverse of the given order, and a
 * variable is marked as given only after its own table exists. Fixed proposals read the graph
 * without changing it, whereas the repropagating one runs propagation again at the start of each
 * block and so depends on the values assigned by then.
 */
#include "sampling/Proposals.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {
namespace {

DRC consistencyOfZeros(const GM& gm, int i_bound, const std::vector<int>& order) {
  GM cn;
  // The network is made from the model's functions, and the consistency check is built on it
  // rather than on the probabilities.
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
  // A repropagating proposal has no tables until the variable that starts the block has been asked
  // for.
  ensure(cpts[var].hasTable(), "the variable's block has been started");
  std::vector<Double> row;
  cpts[var].readRow(cpts[var].marg_variable(), row);
  for (int candidate = 0; candidate < isize(row); ++candidate) {
    if (!drc.isConsistent(var, candidate)) row[candidate] = Double();
  }
  // When every entry is zero there is no value to draw; the negative result becomes value 0, whose
  // entry is zero, so the weight is too.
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
  // With `p_` at 0 the only block starts at the last variable of the order, the first one drawn.
  // Calls for other variables keep the tables made then.
  if (p_ <= 0 && var != order_.back()) return;
  jg_.propagate();
  // Made after the propagation, as tables do not outlive it. No variable is given at first: values
  // drawn earlier enter through the propagated graph.
  ProposalTables tables(jg_, ProposalTables::kLargestOverlap);
  // For order 2, 0, 1 the single block is built as 1, 0, 2; with `p_` above 0 just the requested
  // table is rebuilt.
  const std::vector<int> block = p_ > 0 ? std::vector{var} : reversed(order_);
  for (const int member : block) {
    cpts[member] = blockTable(tables, member);
    tables.give(member);
  }
}

POS::POS(const GM* gm, const std::vector<int>& order, const JG* jg, int drawn)
    : PlainProposal(*gm, order),
      gm_(*gm),
      tables_(*jg, ProposalTables::kLastNode),
      to_build_(reversed(order)),
      has_table_(gm->variables.size()) {
  std::cerr << "Initing POS\n";
  while (built_ < std::min(drawn, isize(to_build_))) buildNext();
}

void POS::getSample(int var, int& value, Double& weight, myRandom& random) {
  buildUpTo(var);
  PlainProposal::getSample(var, value, weight, random);
}

const Function* POS::getFunction(int var) {
  buildUpTo(var);
  return PlainProposal::getFunction(var);
}

void POS::buildUpTo(int var) {
  if (has_table_.at(var)) return;
  // A late request can come in the middle of a sample, so the values are set aside and put back
  // once the missing tables are built.
  const std::vector<int> values = currentValues(gm_.variables);
  unassignAll(gm_.variables);
  while (!has_table_[var]) buildNext();
  assignAll(gm_.variables, values);
}

// The join graph must not be propagated again while tables are still to be built, since they are
// read from it on demand.
void POS::buildNext() {
  const int var = to_build_[built_++];
  // A variable with 4 values gets a floor of 0.0025.
  sfs[var] = SF(tables_.tableOf(var, Double(0.01 / gm_.variables[var]->domain_size())));
  tables_.give(var);
  has_table_[var] = true;
}

COS::COS(const GM* gm, const std::vector<int>& order, const JG* jg) : FilteredProposal(*gm, order, *jg) {
  ProposalTables tables(*jg, ProposalTables::kLargestOverlap);
  // Every table is built here, each conditioned only on variables that will have been drawn before
  // its own.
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
  // For `p` above 0 each call propagates the graph again and overwrites the variable's table, so
  // it must be made after the earlier variables are assigned.
  buildSF(var);
  return RepropagatingProposal::getFunction(var);
}

}  // namespace skeinwalk
