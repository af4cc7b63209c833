/*
 * Turns a propagated join graph into conditional tables, one variable at a time. The caller marks
 * variables as given in the order of drawing, and each table is conditioned on the given ones that
 * its chosen node holds.
 */
#include "sampling/ProposalTables.h"

#include <iostream>

namespace skeinwalk {

ProposalTables::ProposalTables(const JG& jg, NodeChoice choice)
    : variables_(jg.gm->variables),
      choice_(choice),
      nodes_holding_(jg.nodesByVariable()),
      given_(variables_.size()) {}

void ProposalTables::giveOnly(const Scope& variables) { given_ = flagsOf(idsOf(variables), isize(given_)); }

CPT ProposalTables::tableOf(int var, const Double& epsilon) const {
  Variable* variable = variables_[var];
  // This test also protects `nodeFor`, which needs at least one node to choose from.
  if (!someNodeHolds(var)) return {Function::uniform(variable), variable};
  const JGNode& node = nodeFor(var);
  CPT table;
  node.getCF(givenPart(node, var), variable, table);
  if (!epsilon.isZero()) table.epsilonCorrection(epsilon);
  return table;
}

CPT ProposalTables::reportedTableOf(int var, const Double& epsilon) const {
  if (!someNodeHolds(var)) std::cout << "invalid value for var = " << var << std::endl;
  return tableOf(var, epsilon);
}

const JGNode& ProposalTables::nodeFor(int var) const {
  // This choice ignores the given variables; the other depends on them, so the node can change as
  // more are given.
  if (choice_ == kLastNode) return *nodes_holding_[var].back();
  const auto overlap = [&](const JGNode* node) { return givenPart(*node, var).size(); };
  return **std::ranges::max_element(nodes_holding_[var], {}, overlap);
}

Scope ProposalTables::givenPart(const JGNode& node, int var) const {
  Scope part = node.variables;
  // For variable A in a node over A, B and C, with B and D given, only B remains.
  std::erase_if(part,
                [&](const Variable* variable) { return variable->id() == var || !given_[variable->id()]; });
  return part;
}

}  // namespace skeinwalk
