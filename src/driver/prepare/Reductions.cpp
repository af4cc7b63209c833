// Pruning values and entries that can be shown to have no weight.

#include <iostream>

#include "inference/BESAT.h"
#include "inference/DRC.h"
#include "inference/JG.h"
#include "sampling/RBSkeinwalkSAT.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

void printDomainSizes(const char* label, const Scope& variables) {
  std::cout << label;
  for (const Variable* variable : variables) std::cout << variable->domain_size() << ' ';
  std::cout << std::endl;
}

/// Per variable, the values that every node's belief allows.
std::vector<std::vector<bool>> possibleValues(const JG& jg) {
  std::vector<std::vector<bool>> possible;
  // Every value starts as possible, and a node can only rule values out.
  for (const Variable* variable : jg.gm->variables) possible.emplace_back(variable->domain_size(), true);
  Function marginal;
  for (const JGNode* node : jg.nodes) {
    for (Variable* variable : node->variables) {
      node->getMarginal({variable}, marginal);
      std::vector<bool>& values = possible[variable->id()];
      ensure(marginal.table().size() == values.size(),
             "function.table().size() == marg_var[0]->domain_size()");
      for (int value = 0; value < isize(values); ++value) {
        // A value needs weight in every node that holds the variable. Marginals (0.2, 0, 0.8) and
        // (0, 0.5, 0.5) leave only value 2.
        values[value] = values[value] && !marginal.table()[value].isZero();
      }
      if (!contains(values, true)) failInconsistentModel();
    }
  }
  return possible;
}

void projectBeliefs(const JG& jg, const std::vector<Function*>& functions) {
  const std::vector<std::vector<const JGNode*>> nodes_holding = jg.nodesByVariable();
  Function shadow;
  for (Function* function : functions) {
    for (const Variable* variable : function->variables()) {
      // Every node that shares a variable with the function is used, and one that shares two
      // variables comes up twice.
      for (const JGNode* node : nodes_holding[variable->id()]) {
        node->getMarginal(function->variables(), shadow);
        function->project(shadow);
      }
    }
  }
}

/// Fixes the variables that have one possible value.
void assignForcedValues(const Scope& variables, const std::vector<std::vector<bool>>& consistent) {
  for (Variable* variable : variables) {
    const std::vector<bool>& values = consistent[variable->id()];
    if (!contains(values, true)) failInconsistentModel();
    // The id is noted before removeVariables takes fixed variables out of the model.
    variable->setOrigId(variable->id());
    // Clears an earlier value, which would otherwise survive where both values are possible.
    variable->unassign();
    // Meant for two-valued variables: {true, false} fixes 0, {false, true} fixes 1, and {true,
    // true} stays open.
    if (contains(values, false)) variable->assign(values[1] ? 1 : 0);
  }
}

/// The clauses that are not yet satisfied, without their false literals, over the new ids of `numbered`.
std::vector<std::vector<Lit>> openClauses(const std::vector<std::vector<Lit>>& clauses,
                                          const Scope& numbered) {
  std::vector<std::vector<Lit>> open;
  for (const std::vector<Lit>& clause : clauses) {
    if (isClauseSatisfied(numbered, clause)) continue;
    std::vector<Lit>& new_clause = open.emplace_back();
    for (const Lit literal : clause) {
      // An id of -1 means that the variable was fixed and removed. As the clause is not satisfied,
      // that literal is false and can go. If variable 1 of a clause over 0, 1, 2 is fixed this
      // way, the clause continues over 0 and 1, the old 2 now being 1.
      if (const int id = numbered[literal.var()]->id(); id != -1) new_clause.emplace_back(id, literal.sign());
    }
    // All literals are false, so no assignment can satisfy the clause.
    if (new_clause.empty()) failInconsistentModel();
  }
  return open;
}

}  // namespace

// Propagates over a join graph of the network that convertToCN makes, and uses the beliefs only to
// see what is impossible. The variables of both models must share their ids, since `possible` is
// filled by the one and read by the other.
void GM::reduce(int i_bound) {
  constexpr int kIterations = 10;
  ensure(std::ranges::all_of(functions, &Function::hasTable), "!function->table().empty()");
  std::cout << "Converting to csp\n";
  GM zeros;
  convertToCN(zeros);
  std::cout << "Making graph\n";
  Graph graph;
  graph.makeGraph(&zeros);
  std::vector<int> order;
  graph.getMinFillOrdering(order);
  JG jg(zeros, i_bound, kIterations, order, JG_LS);
  std::cout << "Creating join graph\n";
  jg.propagate();
  std::cout << "Propagation done\n";

  printDomainSizes("Init domain sizes: ", variables);
  const std::vector<std::vector<bool>> possible = possibleValues(jg);
  // Comes before the domains shrink, because the beliefs are still over the old values.
  projectBeliefs(jg, functions);
  std::cout << "Adjusting variables\n";
  for (Variable* variable : variables) variable->updateDomain(possible[variable->id()]);
  printDomainSizes("Final domain sizes: ", variables);
  // Follows updateDomain, so that the tables shrink to the domains just set.
  for (Function* function : functions) function->reduceDomains();
  renumberFunctions();
}

// Replaces the functions by tables built from the clauses that remain open once the forced values
// are fixed. The clauses must number exactly the present variables, because one index serves both.
void GM::reduceSAT(const std::string& cnf_file) {
  ensure(numberedByClauses() == variables, "the clauses number the present variables");
  std::vector<std::vector<bool>> consistent;
  RBSkeinwalkSAT::reduce(cnf_file, *this, consistent);
  removeFunctions([](const Function&) { return true; });
  // Keeps the old numbering, which openClauses needs after removeVariables has changed the ids.
  copy_of_variables = variables;
  assignForcedValues(variables, consistent);
  removeVariables(&Variable::isAssigned);
  clauses = openClauses(clauses, copy_of_variables);
  clause_variables = variables;

  missing_tables = false;
  for (int k = 0; k < isize(clauses); ++k) {
    // A clause wider than the limit gets no table and exists only in `clauses`, which
    // missing_tables records.
    if (isize(clauses[k]) > max_clause_arity) {
      missing_tables = true;
    } else {
      // The id is the clause's number, not the function's position. With a limit of 5 and clauses
      // of 2, 9 and 3 literals, the functions get ids 0 and 2.
      addFunction(Function::clause(clauses[k], variables, max_clause_arity, Double::orZero(falsified_value)))
          ->setId(k);
    }
  }
}

// Takes the elimination order from the caller, where reduce works out a min-fill order itself.
void GM::reduceBN(int i_bound, const std::vector<int>& order) {
  GM zeros;
  convertToCN(zeros);
  const DRC drc(zeros, i_bound, order);
  for (Function* function : functions) drc.reduceFunction(function);
}

void GM::deleteEmptyFunctions() {
  removeFunctions([](const Function& function) { return !function.hasTable(); });
  // Closes the gaps that the removed functions leave in the ids.
  renumberFunctions();
}

}  // namespace skeinwalk
