/*
 * Keeps the contents of a graphical model consistent while variables and functions are added,
 * absorbed or dropped, and gathers constants into one overall factor. Evidence flows from
 * absorbAssignedValues through foldConstant into mult_factor and log_scale, after which
 * removeFunctions drops the spent tables. Views made through shareWith point at the same function
 * and variable objects, so a change to one of these shows in the model and its views alike.
 */
#include "model/GM.h"

#include <unordered_set>

#include "support/Check.h"

namespace skeinwalk {

Variable* GM::addVariable(int domain_size) {
  owned_variables_.push_back(std::make_shared<Variable>(isize(variables), indicesBelow(domain_size)));
  variables.push_back(owned_variables_.back().get());
  return variables.back();
}

void GM::removeFunctions(const std::function<bool(const Function&)>& unwanted) {
  std::vector<const Function*> removed;
  std::erase_if(functions, [&](const Function* function) {
    if (!unwanted(*function)) return false;
    removed.push_back(function);
    return true;
  });
  // Sorted so that the binary search below can match owners by address; listed functions that the
  // model does not own just leave the list.
  std::ranges::sort(removed);
  std::erase_if(owned_functions_,
                [&](const auto& owned) { return std::ranges::binary_search(removed, owned.get()); });
}

// The numbering of the clauses is saved once, before the first removal, because later calls see a
// shortened list. With ids 0, 1, 2 and the middle one unwanted, the ids become 0, -1, 1.
void GM::removeVariables(const std::function<bool(const Variable&)>& unwanted) {
  if (!clauses.empty() && clause_variables.empty()) clause_variables = variables;
  Scope kept;
  for (Variable* variable : variables) {
    variable->setId(unwanted(*variable) ? -1 : isize(kept));
    if (variable->id() != -1) kept.push_back(variable);
  }
  variables = std::move(kept);
}

void GM::renumberFunctions() {
  for (int i = 0; i < isize(functions); ++i) functions[i]->setId(i);
}

void GM::absorbAssignedValues() {
  const auto isConstant = [](const Function& f) { return f.hasTable() && f.variables().empty(); };
  for (Function* function : functions) {
    if (function->hasTable()) function->removeEvidence();
    // The constant must be folded here, since the removal below discards its table.
    if (isConstant(*function)) foldConstant(function->table()[0]);
  }
  removeFunctions(isConstant);
}

void GM::shareWith(GM& view, const std::function<bool(const Function*)>& wanted) const {
  view.variables = variables;
  std::ranges::copy_if(functions, std::back_inserter(view.functions), wanted);
  view.owned_variables_.insert(view.owned_variables_.end(), owned_variables_.begin(), owned_variables_.end());
  view.owned_functions_.insert(view.owned_functions_.end(), owned_functions_.begin(), owned_functions_.end());
}

void GM::convertToCN(GM& cn) const {
  shareWith(cn, [](const Function* f) { return f->hasZero(); });
}

void GM::viewWithout(const std::vector<const Function*>& left_out, GM& view) const {
  const std::unordered_set<const Function*> unwanted(left_out.begin(), left_out.end());
  shareWith(view, [&](const Function* f) { return !unwanted.contains(f); });
}

void GM::addToWCSP(const Double& value) {
  const auto represents = [&](const Double& stored) {
    // The zero test is separate because the tolerance alone would merge a tiny nonzero entry with
    // a zero.
    return stored.isZero() == value.isZero() && std::abs(stored.value - value.value) < 1e-35L;
  };
  if (distinct_values.size() < 10 && std::ranges::none_of(distinct_values, represents)) {
    distinct_values.push_back(value);
  }
}

void GM::resetFactor() {
  mult_factor = Double(1);
  log_scale = 0;
}

void GM::foldConstant(const Double& constant) {
  const Double product = mult_factor * constant;
  if (product.isZero() || std::isnormal(product.value)) {
    mult_factor = product;
  } else {
    // Assigned rather than added, because logFactor() already contains the old scale: with scale 5
    // and a product whose logarithm is -800, the new scale is -795.
    log_scale = (logFactor() * LogDouble(constant)).value;
    mult_factor = Double(1);
  }
}

void GM::foldConstant(const LogDouble& constant) {
  if (constant.fitsDouble()) {
    foldConstant(constant.toDouble());
  } else {
    log_scale += constant.value;
  }
}

void failInconsistentModel() { fatal("the model has no consistent assignment"); }

}  // namespace skeinwalk
