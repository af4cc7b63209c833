/*
 * Takes in variables and clauses and checks what the search makes of them. addClause simplifies a
 * clause against the facts of level 0, then turns it into a contradiction, a fact on the trail or
 * a stored clause; stored clauses go through addToDatabase and attachClause into the watch lists
 * that propagate walks. Variables must exist before a clause names them. The remaining methods
 * read the resulting state to test a model, the literal counter and the search's progress.
 */
#include "sat/cdcl/Solver.h"

#include <cmath>
#include <iostream>
#include <string>

#include "sat/cdcl/Alg.h"

namespace skeinwalk {

int Solver::newVar(bool negative_first, bool decision) {
  const int var = variableCount();
  // Each variable has two literal codes, 2 * var and 2 * var + 1, so variable 3 needs 8 entries.
  watches.growTo(2 * var + 2);
  assignment.push(l_Undef);
  literal_values.growTo(2 * var + 2);
  var_data.push({});
  trail.reserve(var + 1);
  activity.push(0);
  seen_flags.push(0);
  polarity.push(static_cast<char>(negative_first));
  decision_flags.push(static_cast<char>(decision));
  if (decision) decision_heap.insert(var, activity[var]);
  return var;
}

void Solver::growVariablesTo(int count) {
  while (variableCount() < count) newVar();
}

bool Solver::addClause(vec<Lit>& ps) {
  ensure(decisionLevel() == 0, "decisionLevel() == 0");
  if (!ok) return false;
  // Sorting brings equal and opposite literals together; the tautology test and `std::unique`
  // below compare neighbours only.
  std::sort(ps.begin(), ps.end(), LessThan_default<Lit>());
  for (int i = 0; i < ps.size(); ++i) {
    ensure(ps[i].var() >= 0 && ps[i].var() < variableCount(), "the clause's variables exist");
    if (value(ps[i]) == l_True || (i > 0 && ps[i] == ~ps[i - 1])) return true;
  }
  ps.removeIf([&](Lit literal) { return value(literal) == l_False; });
  ps.shrink(static_cast<int>(ps.end() - std::unique(ps.begin(), ps.end())));

  if (ps.empty()) {
    ok = false;
  } else if (ps.size() == 1) {
    ensure(value(ps[0]) == l_Undef, "value(ps[0]) == l_Undef");
    uncheckedEnqueue(ps[0]);
    // While collecting, nothing is watched, so there is nothing to propagate. Otherwise a conflict
    // here, at level 0, refutes the clauses for good.
    ok = collecting || propagate() == kNoClause;
  } else if (collecting) {
    clauses.push(arena.allocate(ps, false));
  } else {
    addToDatabase(ps, false);
  }
  return ok;
}

CRef Solver::addToDatabase(const vec<Lit>& lits, bool learnt) {
  const CRef cref = arena.allocate(lits, learnt);
  (learnt ? learnt_clauses : clauses).push(cref);
  if (learnt && lits.size() > 2) ++deletable_learnts;
  attachClause(cref);
  return cref;
}

void Solver::attachClause(CRef cref) {
  const Clause& clause = arena[cref];
  ensure(clause.size() > 1, "c.size() > 1");
  const auto listOf = [&](Lit watched) -> vec<Watcher>& {
    // Filed under the negation, because a clause needs a visit when its watched literal becomes
    // false.
    WatchLists& lists = watches[(~watched).toInt()];
    return clause.size() == 2 ? lists.binary : lists.longer;
  };
  // Each watcher carries the other watched literal as its blocker. In a two-literal clause that is
  // all the rest, so propagation need not read the clause.
  listOf(clause[0]).push({cref, clause[1]});
  listOf(clause[1]).push({cref, clause[0]});
  (clause.learnt() ? learnt_literals : clauses_literals) += clause.size();
}

bool Solver::satisfied(const Clause& clause) const {
  return std::ranges::any_of(clause, [&](Lit literal) { return value(literal) == l_True; });
}

void Solver::verifyModel() const {
  ensure(model.size() == variableCount(), "model.size() == variableCount()");
  bool failed = false;
  for (const CRef cref : clauses) {
    const Clause& literals = arena[cref];
    if (std::ranges::any_of(literals, [&](Lit p) { return (model[p.var()] ^ p.sign()) == l_True; })) continue;
    failed = true;
    // As the statistics do: standard output is flushed before each write, standard error after it.
    const auto write = [](const std::string& text) {
      std::cout.flush();
      std::cerr << text << std::flush;
    };
    write("unsatisfied clause: ");
    for (const Lit p : literals) {
      // Prints the current assignment, which still matches `model` because runPasses verifies
      // before it backtracks.
      write(std::to_string(p.toDimacs()) + ':' +
            (value(p) == l_Undef ? 'X' : (value(p) == l_True ? '1' : '0')) + ' ');
    }
    write("\n");
  }
  ensure(!failed, "!failed");
}

void Solver::checkLiteralCount() const {
  std::uint64_t count = 0;
  for (const CRef cref : clauses) count += arena[cref].size();
  if (count != clauses_literals) {
    std::cerr << "literal count: " << clauses_literals << ", real value = " << count << '\n';
  }
  ensure(count == clauses_literals, "(int)clauses_literals == cnt");
}

// Weights each level's assignments by share to the power of the level. With 10 variables, 4 set at
// level 0 and 3 at level 1, it gives (4 + 0.3) / 10 = 0.43.
double Solver::progressEstimate() const {
  if (variableCount() == 0) return 0;
  const double share = 1.0 / variableCount();
  double sum = 0;
  for (int i = 0; i <= decisionLevel(); ++i) {
    const int start = i == 0 ? 0 : level_starts[i - 1];
    const int end = i == decisionLevel() ? trail.size() : level_starts[i];
    sum += std::pow(share, i) * (end - start);
  }
  return sum * share;
}

}  // namespace skeinwalk
