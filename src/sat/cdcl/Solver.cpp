#include "sat/cdcl/Solver.h"

#include <cmath>
#include <iostream>
#include <string>

#include "sat/cdcl/Alg.h"

namespace skeinwalk {

int Solver::newVar(bool negative_first, bool decision) {
  const int var = variableCount();
  watches.growTo(2 * var + 2);
  assignment.push(l_Undef);
  reason.push(nullptr);
  level.push(-1);
  activity.push(0);
  seen_flags.push(0);
  polarity.push(static_cast<char>(negative_first));
  decision_flags.push(static_cast<char>(decision));
  if (decision) decision_heap.insert(var);
  return var;
}

void Solver::growVariablesTo(int count) {
  while (variableCount() < count) newVar();
}

bool Solver::addClause(vec<Lit>& ps) {
  ensure(decisionLevel() == 0, "decisionLevel() == 0");
  if (!ok) return false;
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
    ok = propagate() == nullptr;
  } else {
    clauses.push(Clause_new(ps, false));
    attachClause(*clauses.last());
  }
  return ok;
}

void Solver::attachClause(Clause& clause) {
  ensure(clause.size() > 1, "c.size() > 1");
  watches[(~clause[0]).toInt()].push(&clause);
  watches[(~clause[1]).toInt()].push(&clause);
  (clause.learnt() ? learnt_literals : clauses_literals) += clause.size();
}

void Solver::detachClause(Clause& clause) {
  remove(watches[(~clause[0]).toInt()], &clause, "find(watches[toInt(~c[0])], &c)");
  remove(watches[(~clause[1]).toInt()], &clause, "find(watches[toInt(~c[1])], &c)");
  (clause.learnt() ? learnt_literals : clauses_literals) -= clause.size();
}

bool Solver::satisfied(const Clause& clause) const {
  return std::ranges::any_of(clause, [&](Lit literal) { return value(literal) == l_True; });
}

void Solver::verifyModel() const {
  ensure(model.size() == variableCount(), "model.size() == variableCount()");
  bool failed = false;
  for (const Clause::Owner& clause : clauses) {
    const Clause& literals = *clause;
    if (std::ranges::any_of(literals, [&](Lit p) { return (model[p.var()] ^ p.sign()) == l_True; })) continue;
    failed = true;
    // As the statistics do: standard output is flushed before each write, standard error after it.
    const auto write = [](const std::string& text) {
      std::cout.flush();
      std::cerr << text << std::flush;
    };
    write("unsatisfied clause: ");
    for (const Lit p : literals) {
      write(std::to_string(p.toDimacs()) + ':' +
            (value(p) == l_Undef ? 'X' : (value(p) == l_True ? '1' : '0')) + ' ');
    }
    write("\n");
  }
  ensure(!failed, "!failed");
}

void Solver::checkLiteralCount() const {
  std::uint64_t count = 0;
  for (const Clause::Owner& clause : clauses) count += clause->size();
  if (count != clauses_literals) {
    std::cerr << "literal count: " << clauses_literals << ", real value = " << count << '\n';
  }
  ensure(count == clauses_literals, "(int)clauses_literals == cnt");
}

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
