// Keeping the clause database small, and its arena compact.

#include "sat/cdcl/Alg.h"
#include "sat/cdcl/Solver.h"

namespace skeinwalk {

void Solver::bumpClause(Clause& clause) {
  clause.setActivity(clause.activity() + clause_increment);
  if (clause.activity() > 1e20) {
    for (const CRef each : learnt_clauses) arena[each].setActivity(arena[each].activity() * 1e-20);
    clause_increment *= 1e-20;
  }
}

/// Whether the clause is the reason of a literal that is true. Only a clause's first literal can be, but for
/// a two-literal clause, whose watch lists do not reorder it, that may be either.
bool Solver::isLocked(CRef cref) const {
  const Clause& clause = arena[cref];
  const int candidates = clause.size() == 2 ? 2 : 1;
  for (int i = 0; i < candidates; ++i) {
    const Lit implied = clause[i];
    if (reasonOf(implied.var()) == cref && value(implied) == l_True) return true;
  }
  return false;
}

/// The clause's watchers go at the next `dropRemovedWatchers`, its words at the next compaction.
void Solver::removeClause(CRef cref) {
  Clause& clause = arena[cref];
  for (int i = 0; i < 2; ++i) {
    if (reasonOf(clause[i].var()) == cref) var_data[clause[i].var()].reason = kNoClause;
  }
  (clause.learnt() ? learnt_literals : clauses_literals) -= clause.size();
  if (clause.learnt() && clause.size() > 2) --deletable_learnts;
  arena.remove(cref);
  watchers_removed = true;
}

void Solver::removeSatisfied(vec<CRef>& list) {
  list.removeIf([&](CRef cref) {
    if (!satisfied(arena[cref])) return false;
    removeClause(cref);
    return true;
  });
}

void Solver::dropRemovedWatchers() {
  if (!watchers_removed) return;
  for (WatchLists& lists : watches) {
    for (vec<Watcher>* list : {&lists.binary, &lists.longer}) {
      list->removeIf([&](const Watcher& watcher) { return arena[watcher.clause].removed(); });
    }
  }
  watchers_removed = false;
}

/// Moves every clause that is not removed to a fresh arena, in the order of the lists, and follows them there
/// from the lists, the watchers and the reasons.
void Solver::collectGarbage() {
  dropRemovedWatchers();
  ClauseArena moved;
  moved.reserve(arena.size() - arena.wasted());
  for (vec<CRef>* list : {&clauses, &learnt_clauses}) {
    for (CRef& cref : *list) cref = arena.moveTo(moved, cref);
  }
  for (WatchLists& lists : watches) {
    for (vec<Watcher>* list : {&lists.binary, &lists.longer}) {
      for (Watcher& watcher : *list) watcher.clause = arena.moveTo(moved, watcher.clause);
    }
  }
  for (const Lit p : trail) {
    CRef& reason = var_data[p.var()].reason;
    if (reason != kNoClause) reason = arena.moveTo(moved, reason);
  }
  arena = std::move(moved);
}

/// Deletes the less active half of the learnt clauses, and any other whose activity is negligible.
void Solver::reduceDB() {
  const int count = learnt_clauses.size();
  if (count == 0) return;
  ++reduction_count;
  const double negligible = clause_increment / count;
  // The least useful first. Two-literal clauses, which are always kept, gather at the end.
  const auto reduceDB_lt = [&](CRef x, CRef y) {
    return arena[x].size() > 2 && (arena[y].size() == 2 || arena[x].activity() < arena[y].activity());
  };
  sort(learnt_clauses.data(), count, reduceDB_lt);
  const int deletable_before = deletable_learnts;
  for (int i = 0; i < count; ++i) {
    const CRef cref = learnt_clauses[i];
    const Clause& clause = arena[cref];
    const bool expendable = i < count / 2 || clause.activity() < negligible;
    if (expendable && clause.size() > 2 && !isLocked(cref)) removeClause(cref);
  }
  if (deletable_learnts == deletable_before) {
    futile_reduction_at = conflict_count;
    return;
  }
  learnt_clauses.removeIf([&](CRef cref) { return arena[cref].removed(); });
  dropRemovedWatchers();
  if (arena.wastesMuch()) collectGarbage();
}

bool Solver::simplify() {
  ensure(decisionLevel() == 0, "decisionLevel() == 0");
  ok = ok && propagate() == kNoClause;
  if (!ok || trail.size() == simplify_assigns || simplify_budget > 0) return ok;

  removeSatisfied(learnt_clauses);
  if (remove_satisfied_clauses) removeSatisfied(clauses);
  dropRemovedWatchers();
  if (arena.wastesMuch()) collectGarbage();
  decision_heap.filter([&](int var) { return isOpenDecision(var); });
  simplify_assigns = trail.size();
  simplify_budget = static_cast<std::int64_t>(clauses_literals + learnt_literals);
  return true;
}

}  // namespace skeinwalk
