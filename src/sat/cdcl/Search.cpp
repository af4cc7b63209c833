// The search loop, and the drivers that run it pass after pass.

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "sat/cdcl/Solver.h"

namespace skeinwalk {
namespace {

constexpr int kNoConflictLimit = -1;
constexpr int kMaxInt = std::numeric_limits<int>::max();
/// Steps of the search between two looks at the deadline.
constexpr unsigned kStepsPerDeadlineTest = 64;
constexpr const char* kRuler =
    "===============================================================================\n";

int truncated(double limit) { return static_cast<int>(std::min<double>(limit, kMaxInt)); }

/// Standard output is flushed before each line of statistics, and standard error after it.
void printStatistics(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void printStatisticsHead() {
  printStatistics(
      "============================[ Search Statistics ]==============================\n"
      "| Conflicts |          ORIGINAL         |          LEARNT          | Progress |\n"
      "|           |    Vars  Clauses Literals |    Limit  Clauses Lit/Cl |          |\n");
  printStatistics(kRuler);
}

}  // namespace

/// One pass. A negative limit is none. After `l_True` and `l_False` the trail is left as it stands.
lbool Solver::searchWith(int nof_conflicts, int nof_learnts, const DecisionSource& decide) {
  ensure(ok, "ok");
  ++search_passes;
  int conflicts = 0;
  lbool status = l_Undef;
  for (unsigned steps = 1; status == l_Undef; ++steps) {
    if (steps % kStepsPerDeadlineTest == 0 && deadline.passed()) {
      cancelUntil(0);
      return l_Undef;
    }
    if (const CRef falsified = propagate(); falsified != kNoClause) {
      ++conflict_count;
      ++conflicts;
      ok = decisionLevel() > 0;
      if (!ok) return l_False;
      learnFrom(falsified);
      continue;
    }
    if (nof_conflicts >= 0 && conflicts >= nof_conflicts) {
      progress = progressEstimate();
      cancelUntil(0);
      return l_Undef;
    }
    if (decisionLevel() == 0 && !simplify()) return l_False;
    if (reduceDBPays(nof_learnts)) reduceDB();
    status = decideNext(decide);
  }
  return status;
}

void Solver::learnFrom(CRef confl) {
  int backjump_level = 0;
  learnt_clause.clear();
  analyze(confl, learnt_clause, backjump_level);
  cancelUntil(backjump_level);
  ensure(value(learnt_clause[0]) == l_Undef, "value(learnt_clause[0]) == l_Undef");

  CRef cause = kNoClause;
  if (learnt_clause.size() > 1) {
    cause = addToDatabase(learnt_clause, true);
    bumpClause(arena[cause]);
  }
  uncheckedEnqueue(learnt_clause[0], cause);
  variable_increment *= variable_activity_decay;
  clause_increment *= clause_activity_decay;
}

/// Opens a level for the next assumption or, after those, for a decision, and gives `l_Undef`. Gives
/// `l_False` when an assumption is refuted and `l_True` when nothing is left to decide.
lbool Solver::decideNext(const DecisionSource& decide) {
  while (decisionLevel() < assumptions.size() && value(assumptions[decisionLevel()]) == l_True) {
    level_starts.push(trail.size());
  }
  Lit next;
  if (decisionLevel() < assumptions.size()) {
    next = assumptions[decisionLevel()];
    if (value(next) == l_False) {
      analyzeFinal(~next, conflict);
      return l_False;
    }
  } else {
    ++decision_count;
    next = decide();
    if (next == lit_Undef) return l_True;
  }
  ensure(value(next) == l_Undef, "value(next) == l_Undef");
  level_starts.push(trail.size());
  uncheckedEnqueue(next);
  return l_Undef;
}

lbool Solver::search(int nof_conflicts, int nof_learnts) {
  return searchWith(nof_conflicts, nof_learnts,
                    [&] { return pickBranchLit(sign_mode, random_decision_freq); });
}

lbool Solver::search_sample(int /*nof_conflicts*/, int nof_learnts) {
  ensure(sampler != nullptr, "sampler != nullptr");
  return searchWith(kNoConflictLimit, nof_learnts, [&] {
    int var = -1;
    bool sign = false;
    sampler->getSample(var, sign, assignment);
    return var == -1 ? lit_Undef : Lit(var, sign);
  });
}

lbool Solver::search_static_ordering(int nof_conflicts, int nof_learnts) {
  for (const int var : static_order) ensure(var >= 0 && var < variableCount(), "the ordered variables exist");
  return searchWith(nof_conflicts, nof_learnts, [&] { return pickVarValueOrdering(); });
}

/// Restarts with growing limits until the answer is known or the budget is spent. Ends at level 0.
lbool Solver::runPasses(SearchPass pass, int max_restarts, const vec<Lit>& assumed) {
  model.clear();
  conflict.clear();
  if (!ok) return l_False;
  for (const Lit p : assumed) {
    ensure(p.var() >= 0 && p.var() < variableCount(), "the assumed variables exist");
  }
  assumptions = assumed;

  double nof_conflicts = first_restart_conflicts;
  double nof_learnts = clauses.size() * learnt_limit_factor;
  lbool status = l_Undef;
  if (verbosity >= 1) printStatisticsHead();
  for (int restarts = 0; status == l_Undef && restarts <= std::max(max_restarts, 0) && !deadline.passed();
       ++restarts) {
    if (verbosity >= 1) printPassStatistics(nof_learnts);
    status = (this->*pass)(truncated(nof_conflicts), truncated(nof_learnts));
    nof_conflicts *= restart_growth;
    nof_learnts *= learnt_limit_growth;
  }
  if (verbosity >= 1) printStatistics(kRuler);

  if (status == l_True) {
    model = assignment;
    verifyModel();
  }
  cancelUntil(0);
  return status;
}

bool Solver::solveCompletely(SearchPass pass, const vec<Lit>& assumed) {
  const lbool status = runPasses(pass, kMaxInt - 1, assumed);
  ensure(status != l_Undef || interrupted(), "status == l_False");
  return status == l_True;
}

bool Solver::solve(const vec<Lit>& assumed) { return solveCompletely(&Solver::search, assumed); }

bool Solver::solve_sample(const vec<Lit>& assumed) {
  return solveCompletely(&Solver::search_sample, assumed);
}

bool Solver::solve_static_ordering(const vec<Lit>& assumed) {
  return solveCompletely(&Solver::search_static_ordering, assumed);
}

lbool Solver::solve(int max_restarts, const vec<Lit>& assumed) {
  const bool searches = ok;
  const lbool status = runPasses(&Solver::search, max_restarts, assumed);
  if (searches) {
    // The trail of level 0 only ever grows.
    const int known = std::min(static_cast<int>(implied_literals.size()), trail.size());
    implied_literals.insert(trail.begin() + known, trail.end());
  }
  return status;
}

void Solver::printPassStatistics(double nof_learnts) const {
  const int learnts = learnt_clauses.size();
  // Without learnt clauses the literals per clause are 0 / 0, which shows as not a number.
  std::array<char, 100> line{};
  std::snprintf(line.data(), line.size(), "| %9d | %7d %8d %8d | %8d %8d %6.0f | %6.3f %% |\n",
                static_cast<int>(conflict_count), decision_heap.size(), clauses.size(),
                static_cast<int>(clauses_literals), truncated(nof_learnts), learnts,
                static_cast<double>(learnt_literals) / learnts, progress * 100);
  printStatistics(line.data());
}

}  // namespace skeinwalk
