// A clause without a table is known only to the SAT solver, so the exact sums would pass over it. Here it is
// spelt out in short clauses, which both the sums and unit propagation handle well:
//
//     a or b or c or d    becomes    y1 = a or b,   y2 = y1 or c,   y2 or d
//
// Each fresh variable is determined by the others and has no prior, so the model's sum stays the same.
//
// A join graph sees a chain through mini-buckets, which may sum one link apart from the rest and so count
// an assignment twice that the whole clause counts once. Where the clause is all but certain to hold, that
// error is all that the chain brings to the beliefs: such chains are listed for the join graph to leave out.

#include <algorithm>
#include <numeric>

#include "model/GM.h"

namespace skeinwalk {
namespace {

using Setting = Function::Setting;  // Here it stands for the literal that it falsifies.

constexpr int kLongestLink = 3;
/// What the clauses whose chains a join graph leaves out may together weigh.
constexpr double kLeftOutChance = 0.01;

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

/// The chance of each value of each variable by the functions of that variable alone.
std::vector<std::vector<double>> unaryChances(const GM& gm) {
  std::vector<std::vector<double>> chances(gm.variables.size());
  for (const Variable* x : gm.variables) chances[x->id()].assign(x->domain_size(), 1);
  for (const Function* f : gm.functions) {
    if (!f->hasTable() || f->variables().size() != 1) continue;
    std::vector<double>& of = chances[f->variables().front()->id()];
    for (int value = 0; value < isize(of); ++value) of[value] *= static_cast<double>(f->table()[value].value);
  }
  for (std::vector<double>& of : chances) {
    const double sum = std::accumulate(of.begin(), of.end(), 0.0);
    if (sum > 0) std::ranges::for_each(of, [&](double& chance) { chance /= sum; });
  }
  return chances;
}

/// Flags the clauses of least chance to be falsified, for as long as their chances add up to at most
/// `kLeftOutChance`.
std::vector<bool> rarelyFalsified(const GM& gm, const std::vector<std::vector<Setting>>& clauses) {
  const std::vector<std::vector<double>> chances = unaryChances(gm);
  std::vector<std::pair<double, int>> falsified;
  for (int k = 0; k < isize(clauses); ++k) {
    double chance = 1;
    for (const auto& [variable, value] : clauses[k]) chance *= chances[variable->id()][value];
    falsified.emplace_back(chance, k);
  }
  std::ranges::sort(falsified);
  std::vector<bool> rare(clauses.size());
  double sum = 0;
  for (const auto& [chance, k] : falsified) {
    sum += chance;
    if (sum > kLeftOutChance) break;
    rare[k] = true;
  }
  return rare;
}

}  // namespace

bool GM::splitWideClauses(const Deadline& deadline) {
  removeFunctions([](const Function& f) { return !f.hasTable(); });
  std::vector<std::vector<Setting>> clauses = openWideClauses();
  const std::vector<bool> rare = rarelyFalsified(*this, clauses);
  rarely_falsified_links.clear();
  for (int k = 0; k < isize(clauses); ++k) {
    if (deadline.passed()) return false;
    const auto first = static_cast<std::ptrdiff_t>(functions.size());
    addChain(*this, std::move(clauses[k]));
    if (rare[k]) {
      rarely_falsified_links.insert(rarely_falsified_links.end(), functions.begin() + first, functions.end());
    }
  }
  return true;
}

}  // namespace skeinwalk
