#include <iostream>

#include "model/GM.h"
#include "sampling/RBSkeinwalk.h"

namespace skeinwalk {

void GM::reduceDomains(const Deadline& deadline) {
  std::vector<std::vector<bool>> consistent;
  RBSkeinwalk::reduce(*this, consistent, deadline);
  for (Variable* variable : variables) variable->updateDomain(consistent[variable->id()]);

  // Without a variable left to say so, a wide clause that the evidence has falsified shows as an empty one.
  const auto hasNoValue = [](const Variable* variable) { return variable->domain_size() == 0; };
  if (std::ranges::any_of(variables, hasNoValue) ||
      contains(openWideClauses(), std::vector<Function::Setting>())) {
    foldConstant(Double());
    removeFunctions([](const Function&) { return true; });
    removeVariables([](const Variable&) { return true; });
  }

  removeFunctions([](const Function& f) { return !f.hasTable(); });
  for (Function* function : functions) function->reduceDomains();
  for (Variable* variable : variables) {
    if (variable->domain_size() == 1) variable->assign(0);
  }
  absorbAssignedValues();
  removeVariables(&Variable::isAssigned);
  std::cerr << "Domains reduced\n";
}

}  // namespace skeinwalk
