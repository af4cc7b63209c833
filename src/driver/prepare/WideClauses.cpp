// A clause without a table is known only to the SAT solver, so the exact sums would pass over it. Here it is
// spelt out in short clauses, which both the sums and unit propagation handle well:
//
//     a or b or c or d    becomes    y1 = a or b,   y2 = y1 or c,   y2 or d
//
// Each fresh variable is determined by the others and has no prior, so the model's sum stays the same.

#include "model/GM.h"

namespace skeinwalk {
namespace {

using Setting = Function::Setting;  // Here it stands for the literal that it falsifies.

constexpr int kLongestLink = 3;

Setting negation(const Setting& literal) { return {literal.first, 1 - literal.second}; }

void addClause(GM& gm, std::vector<Setting> literals) {
  gm.addFunction(Function::clause(std::move(literals), kLongestLink));
}

Setting defineDisjunction(GM& gm, const Setting& a, const Setting& b) {
  const Setting either{gm.addVariable(2), 0};
  addClause(gm, {negation(either), a, b});
  addClause(gm, {either, negation(a)});
  addClause(gm, {either, negation(b)});
  return either;
}

void addChain(GM& gm, std::vector<Setting> literals) {
  std::erase_if(literals, [](const Setting& literal) { return literal.first->domain_size() == 1; });
  if (isize(literals) <= kLongestLink) return addClause(gm, literals);
  Setting so_far = literals.front();
  for (int i = 1; i + 1 < isize(literals); ++i) so_far = defineDisjunction(gm, so_far, literals[i]);
  addClause(gm, {so_far, literals.back()});
}

}  // namespace

bool GM::splitWideClauses(const Deadline& deadline) {
  removeFunctions([](const Function& f) { return !f.hasTable(); });
  for (std::vector<Setting>& literals : openWideClauses()) {
    if (deadline.passed()) return false;
    addChain(*this, std::move(literals));
  }
  return true;
}

}  // namespace skeinwalk
