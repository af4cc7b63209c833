/*
 * Fills the tables from which variables are drawn along a pseudo tree, reading them off a join
 * graph. The helper computes every variable's ancestors first and then builds one proposal. The
 * two plain proposals make all their tables in the constructor, each conditioned on the ancestors,
 * while the repropagating one prepares only its first.
 */
#include "andor/AOProposals.h"

#include <iostream>

namespace skeinwalk {

AO_POS::AO_POS(const GM* gm, const std::vector<int>& order, const JG* jg, const std::vector<Scope>& ancestors)
    : PlainProposal(*gm, order) {
  ProposalTables tables(*jg, ProposalTables::kLastNode);
  for (const int var : reversed(order)) {
    std::cerr << var << ' ';
    tables.giveOnly(ancestors[var]);
    sfs[var] = SF(tables.tableOf(var));
  }
  std::cerr << std::endl;
}

AO_COS::AO_COS(const GM* gm, const std::vector<int>& order, const JG* jg, const std::vector<Scope>& ancestors)
    : FilteredProposal(*gm, order, *jg) {
  ProposalTables tables(*jg, ProposalTables::kLargestOverlap);
  for (const int var : reversed(order)) {
    tables.giveOnly(ancestors[var]);
    cpts[var] = tables.reportedTableOf(var);
  }
}

AO_COSP::AO_COSP(const GM* gm, const std::vector<int>& order, JG* jg, const std::vector<Scope>& /*ancestors*/,
                 int p)
    : RepropagatingProposal(*gm, order, *jg, p) {
  std::cout << " p is --- " << p << std::endl;
  // The end of the order is drawn first, so only that table is needed before sampling. An empty
  // order has no last element to build.
  if (!order.empty()) AO_COSP::buildSF(order.back());
}

void AO_COSP::buildSF(int var) {
  std::cout << "BuildSF...." << var << ' ' << std::flush;
  RepropagatingProposal::buildSF(var);
}

CPT AO_COSP::blockTable(const ProposalTables& tables, int var) const {
  std::cout << "Var = " << var << std::endl;
  return tables.reportedTableOf(var);
}

AO_IJGPSamplingHelper::AO_IJGPSamplingHelper(GM* gm, JG* jg, int p, const std::vector<int>& order,
                                             const PseudoTree& tree, SAMPLER_TYPE type)
    : gm(gm), jg(jg), p(clampedPercentage(p)) {
  tree.generateAncestors(*gm, ancestors);
  std::cout << "p is " << this->p << std::endl;
  // The member is the clamped percentage; a bare p here would be the raw argument.
  if (this->p != 0) {
    sampler = std::make_unique<AO_COSP>(gm, order, jg, ancestors, this->p);
  } else if (type == POS_SAMPLER) {
    sampler = std::make_unique<AO_POS>(gm, order, jg, ancestors);
  } else {
    sampler = std::make_unique<AO_COS>(gm, order, jg, ancestors);
  }
}

}  // namespace skeinwalk
