// Conflict analysis: learning a clause, minimising it, and explaining a failed assumption.

#include <algorithm>

#include "sat/cdcl/Solver.h"

namespace skeinwalk {
namespace {

/// One bit per decision level, modulo 32: a cheap test that a level does not occur in a clause.
std::uint32_t levelBit(int level) { return 1U << (level & 31); }

}  // namespace

/// Resolves back to the first unique implication point. The asserting literal comes first in the result,
/// and a literal of the backjump level second.
void Solver::analyze(CRef confl, vec<Lit>& out_learnt, int& out_btlevel) {
  out_learnt.push(lit_Undef);
  int open = resolveWith(confl, -1, out_learnt);
  for (int index = trail.size() - 1; open > 0; --index) {
    const Lit p = trail[index];
    if (seen_flags[p.var()] == 0) continue;
    seen_flags[p.var()] = 0;
    out_learnt[0] = ~p;
    if (--open == 0) break;
    ensure(reasonOf(p.var()) != kNoClause, "confl != __null");
    open += resolveWith(reasonOf(p.var()), p.var(), out_learnt);
  }

  learnt_literals_before += out_learnt.size();
  minimize(out_learnt);
  learnt_literals_after += out_learnt.size();

  out_btlevel = 0;
  if (out_learnt.size() == 1) return;
  const auto literalLevel = [&](Lit literal) { return levelOf(literal.var()); };
  std::swap(out_learnt[1],
            *std::ranges::max_element(out_learnt.begin() + 1, out_learnt.end(), {}, literalLevel));
  out_btlevel = literalLevel(out_learnt[1]);
}

/// Marks the clause's literals but that of the variable `pivot`, which it implied. Those of earlier levels go
/// into the learnt clause; gives the number of those of the current level, which are still to be resolved.
int Solver::resolveWith(CRef cref, int pivot, vec<Lit>& out_learnt) {
  Clause& clause = arena[cref];
  if (clause.learnt()) bumpClause(clause);
  int opened = 0;
  for (const Lit literal : clause) {
    const int var = literal.var();
    if (var == pivot || !needsLook(literal)) continue;
    bumpVariable(var);
    seen_flags[var] = 1;
    if (levelOf(var) == decisionLevel()) {
      ++opened;
    } else {
      out_learnt.push(literal);
    }
  }
  return opened;
}

/// Drops the literals that the others imply, and clears every mark.
void Solver::minimize(vec<Lit>& learnt) {
  analyze_clear_list = learnt;
  std::uint32_t abstraction = 0;
  for (int i = 1; i < learnt.size(); ++i) abstraction |= levelBit(levelOf(learnt[i].var()));

  const Lit asserting = learnt[0];
  learnt.removeIf([&](Lit literal) {
    const CRef cause = reasonOf(literal.var());
    if (literal == asserting || cause == kNoClause) return false;
    if (recursive_minimization) return litRedundant(literal, abstraction);
    return std::ranges::none_of(arena[cause],
                                [&](Lit q) { return q.var() != literal.var() && needsLook(q); });
  });
  for (const Lit literal : analyze_clear_list) seen_flags[literal.var()] = 0;
}

/// Whether every path back from `p` ends in a marked literal. The marks that a success adds stay, so that
/// later literals profit from them.
bool Solver::litRedundant(Lit p, std::uint32_t abstraction) {
  const int top = analyze_clear_list.size();
  analyze_stack.clear();
  for (analyze_stack.push(p); !analyze_stack.empty();) {
    const int implied = analyze_stack.last().var();
    const CRef cause = reasonOf(implied);
    ensure(cause != kNoClause, "reason[var(analyze_stack.last())] != __null");
    analyze_stack.pop();
    for (const Lit q : arena[cause]) {
      if (q.var() == implied || !needsLook(q)) continue;
      if (reasonOf(q.var()) == kNoClause || (levelBit(levelOf(q.var())) & abstraction) == 0) {
        for (int j = top; j < analyze_clear_list.size(); ++j) seen_flags[analyze_clear_list[j].var()] = 0;
        analyze_clear_list.shrinkTo(top);
        return false;
      }
      seen_flags[q.var()] = 1;
      analyze_stack.push(q);
      analyze_clear_list.push(q);
    }
  }
  return true;
}

/// `out` becomes `p` and the negations of the decisions that it follows from.
void Solver::analyzeFinal(Lit p, vec<Lit>& out) {
  out.clear();
  out.push(p);
  if (decisionLevel() == 0) return;
  seen_flags[p.var()] = 1;
  for (int i = trail.size() - 1; i >= level_starts[0]; --i) {
    const int var = trail[i].var();
    if (seen_flags[var] == 0) continue;
    if (reasonOf(var) == kNoClause) {
      ensure(levelOf(var) > 0, "level[x] > 0");
      out.push(~trail[i]);
    } else {
      for (const Lit q : arena[reasonOf(var)]) {
        if (q.var() != var && levelOf(q.var()) > 0) seen_flags[q.var()] = 1;
      }
    }
    seen_flags[var] = 0;
  }
  seen_flags[p.var()] = 0;
}

}  // namespace skeinwalk
