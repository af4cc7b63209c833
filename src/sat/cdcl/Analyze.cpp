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
  level_counts.growTo(decisionLevel() + 1, 0);
  for (int i = 1; i < learnt.size(); ++i) {
    abstraction |= levelBit(levelOf(learnt[i].var()));
    ++level_counts[levelOf(learnt[i].var())];
  }

  const Lit asserting = learnt[0];
  const auto redundant = [&](Lit literal) {
    const CRef cause = reasonOf(literal.var());
    if (literal == asserting || cause == kNoClause) return false;
    // Followed back through the reasons, a literal alone at its level ends at that level's decision.
    if (recursive_minimization) {
      return level_counts[levelOf(literal.var())] > 1 && litRedundant(literal, abstraction);
    }
    return std::ranges::none_of(arena[cause],
                                [&](Lit q) { return q.var() != literal.var() && needsLook(q); });
  };
  learnt.removeIf(redundant);
  for (const Lit literal : analyze_clear_list) {
    seen_flags[literal.var()] = 0;
    level_counts[levelOf(literal.var())] = 0;
  }
}

/// Whether every path back from `p` through the reasons ends in a literal of the learnt clause. The search
/// goes depth first, so that on a failure the literals of the path to it are known: they are marked as
/// failing, and the literals that it has finished with as implied. Both marks hold for the whole
/// minimisation.
bool Solver::litRedundant(Lit p, std::uint32_t abstraction) {
  analyze_stack.clear();
  Visit visit{p.var(), 0};
  for (;;) {
    const CRef cause = reasonOf(visit.var);
    ensure(cause != kNoClause, "reason[var(analyze_stack.last())] != __null");
    const Clause& reason = arena[cause];
    if (visit.next == reason.size()) {
      if (analyze_stack.empty()) return true;
      seen_flags[visit.var] = kImplied;
      analyze_clear_list.push(Lit(visit.var));
      visit = analyze_stack.last();
      analyze_stack.pop();
      continue;
    }
    const int var = reason[visit.next++].var();
    if (var == visit.var || levelOf(var) == 0 || seen_flags[var] == kImplied) continue;
    if (seen_flags[var] == kFailing || reasonOf(var) == kNoClause ||
        (levelBit(levelOf(var)) & abstraction) == 0) {
      // `p` itself is in the learnt clause, and keeps its mark.
      if (!analyze_stack.empty()) {
        for (const Visit& on_path : analyze_stack) markFailing(on_path.var);
        markFailing(visit.var);
        seen_flags[p.var()] = kImplied;
      }
      return false;
    }
    analyze_stack.push(visit);
    visit = {var, 0};
  }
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
