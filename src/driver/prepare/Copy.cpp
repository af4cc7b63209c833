/*
 * Builds a twin of a model, with variables of its own and with functions and clauses whose scopes
 * point at them. The variables are made first, because twinsOf finds a twin by using the
 * original's id as an index. In any type but MARKOV, function i must be the CPT of variable i, and
 * it is rebuilt as a CPT.
 */
#include "model/CPT.h"
#include "model/GM.h"
#include "support/Check.h"

namespace skeinwalk {

void GM::makeCopy(GM& copy) const {
  ensure(&copy != this, "&copy != this");
  // Drops whatever the target held, which would wipe the source if both were the same model.
  copy = GM();
  copy.mode = mode;
  copy.type = type;
  copy.mult_factor = mult_factor;
  copy.log_scale = log_scale;
  for (const Variable* variable : variables) {
    Variable* twin = copy.addVariable(variable->domain_size());
    twin->setOrigId(twin->id());
    twin->assign(variable->value());
  }
  copy.copy_of_variables = copy.variables;

  // Clauses, and functions without a table, may mention variables that have left the model.
  const auto twinsOf = [&](Scope scope) {
    for (Variable*& variable : scope) {
      // An id of -1 marks a variable outside the model, so it gets a duplicate that the copy owns.
      variable = variable->id() != -1
                     ? copy.variables[variable->id()]
                     : copy.owned_variables_.emplace_back(std::make_shared<Variable>(*variable)).get();
    }
    return scope;
  };
  copy.clauses = clauses;
  copy.clause_variables = twinsOf(clause_variables);
  copy.max_clause_arity = max_clause_arity;
  copy.missing_tables = missing_tables;

  for (const Function* function : functions) {
    Function twin(twinsOf(function->variables()), function->table());
    if (type == MARKOV) {
      copy.addFunction(std::move(twin));
      continue;
    }
    const auto* cpt = dynamic_cast<const CPT*>(function);
    const int child = isize(copy.functions);
    ensure(cpt != nullptr && cpt->marg_variable() != nullptr && cpt->marg_variable()->id() == child,
           "curr_marg_variable->id()==i");
    copy.addFunction(CPT(std::move(twin), copy.variables[child]));
  }
}

}  // namespace skeinwalk
