// Keeping the clause database small.

#include "sat/cdcl/Alg.h"
#include "sat/cdcl/Solver.h"

namespace skeinwalk {
namespace {

/// The least useful first. Two-literal clauses, which are always kept, gather at the end.
bool reduceDB_lt(const Clause::Owner& x, const Clause::Owner& y) {
  return x->size() > 2 && (y->size() == 2 || x->activity() < y->activity());
}

void dropEmptyOwners(vec<Clause::Owner>& list) {
  list.removeIf([](const Clause::Owner& clause) { return clause == nullptr; });
}

}  // namespace

void Solver::bumpClause(Clause& clause) {
  clause.setActivity(clause.activity() + clause_increment);
  if (clause.activity() > 1e20) {
    for (const Clause::Owner& each : learnt_clauses) each->setActivity(each->activity() * 1e-20);
    clause_increment *= 1e-20;
  }
}

bool Solver::isLocked(const Clause& clause) const {
  return reason[clause[0].var()] == &clause && value(clause[0]) == l_True;
}

void Solver::removeClause(Clause::Owner& clause) {
  detachClause(*clause);
  if (isLocked(*clause)) reason[(*clause)[0].var()] = nullptr;
  clause.reset();
}

void Solver::removeSatisfied(vec<Clause::Owner>& list) {
  for (Clause::Owner& clause : list) {
    if (satisfied(*clause)) removeClause(clause);
  }
  dropEmptyOwners(list);
}

/// Deletes the less active half of the learnt clauses, and any other whose activity is negligible.
void Solver::reduceDB() {
  const int count = learnt_clauses.size();
  if (count == 0) return;
  const double negligible = clause_increment / count;
  sort(learnt_clauses.data(), count, reduceDB_lt);
  for (int i = 0; i < count; ++i) {
    Clause::Owner& clause = learnt_clauses[i];
    const bool expendable = i < count / 2 || clause->activity() < negligible;
    if (expendable && clause->size() > 2 && !isLocked(*clause)) removeClause(clause);
  }
  dropEmptyOwners(learnt_clauses);
}

bool Solver::simplify() {
  ensure(decisionLevel() == 0, "decisionLevel() == 0");
  ok = ok && propagate() == nullptr;
  if (!ok || trail.size() == simplify_assigns || simplify_budget > 0) return ok;

  removeSatisfied(learnt_clauses);
  if (remove_satisfied_clauses) removeSatisfied(clauses);
  decision_heap.filter([&](int var) { return isOpenDecision(var); });
  simplify_assigns = trail.size();
  simplify_budget = static_cast<std::int64_t>(clauses_literals + learnt_literals);
  return true;
}

}  // namespace skeinwalk
