#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "sat/Lit.h"
#include "sat/Vec.h"
#include "sat/cdcl/Clause.h"
#include "sat/cdcl/Heap.h"
#include "support/Deadline.h"

namespace skeinwalk {

/// Chooses the decisions of `Solver::solve_sample`.
class DecisionSampler {
 public:
  virtual ~DecisionSampler() = default;

  /// Names an unassigned variable and the sign to give it (true: negated), or -1 to end the search with what
  /// is assigned. It must not call the solver.
  virtual void getSample(int& var, bool& sign, const vec<lbool>& assignment) = 0;
};

/// The literals assigned, in order. As no variable is assigned twice, room for all of them is made when they
/// are created, and assigning needs no test of the capacity.
class Trail {
 public:
  int size() const { return size_; }
  Lit operator[](int index) const { return literals_[index]; }
  const Lit* begin() const { return literals_.data(); }
  const Lit* end() const { return literals_.data() + size_; }

  void push(Lit literal) { literals_[size_++] = literal; }
  void shrinkTo(int count) { size_ = count; }
  void reserve(int count) { literals_.resize(count); }

 private:
  std::vector<Lit> literals_;
  int size_ = 0;
};

/// A conflict-driven, clause-learning SAT solver. Load it once, then ask any number of questions under
/// assumptions; what it learns stays. Every public operation starts and ends at decision level 0.
class Solver {
 public:
  enum SignMode { kPositive = 0, kNegative = 1, kByPolarity = 2, kRandomSign = 3 };

  Solver() = default;
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  /// `negative_first` is the variable's `polarity`; only a `decision` variable is ever branched on.
  int newVar(bool negative_first = true, bool decision = true);
  /// Creates variables until there are `count`.
  void growVariablesTo(int count);
  int variableCount() const { return assignment.size(); }
  /// Sorts and shortens `ps`. False when the clauses are now known to be unsatisfiable.
  bool addClause(vec<Lit>& ps);
  /// Deletes the clauses that hold without any decision. False when unsatisfiable.
  bool simplify();
  /// False for good once the clauses have proved unsatisfiable without any assumption.
  bool isOk() const { return ok; }

  /// False also when `deadline` has passed: see `interrupted`.
  bool solve(const vec<Lit>& assumed = {});
  /// Gives up with `l_Undef` after `max_restarts + 1` passes, or when `deadline` passes. Also fills
  /// `implied_literals`.
  lbool solve(int max_restarts, const vec<Lit>& assumed);
  /// One pass without restarts, in which `sampler` takes the decisions.
  bool solve_sample(const vec<Lit>& assumed = {});
  /// Decides the variables of `static_order` first, each as false.
  bool solve_static_ordering(const vec<Lit>& assumed = {});

  /// Whether `deadline` has passed, so that a solve may have given up.
  bool interrupted() const { return deadline.passed(); }

  bool satisfied(const Clause& clause) const;
  /// Aborts unless `model` satisfies every problem clause.
  void verifyModel() const;
  void checkLiteralCount() const;
  double progressEstimate() const;

  // Results

  vec<lbool> model;  ///< After a satisfiable solve.
  /// After a refuted one: the negation of the assumption that failed, then of those that it follows from.
  vec<Lit> conflict;
  std::set<Lit> implied_literals;  ///< What is known to hold without any assumption.

  // Settings

  DecisionSampler* sampler = nullptr;
  std::vector<int> static_order;
  double variable_activity_decay = 1 / 0.95;
  double clause_activity_decay = 1 / 0.999;
  double random_decision_freq = 0.02;
  int first_restart_conflicts = 100;
  double restart_growth = 1.5;
  double learnt_limit_factor = 1.0 / 3;  ///< The first limit on learnt clauses, per problem clause.
  double learnt_limit_growth = 1.1;
  bool recursive_minimization = true;
  bool remove_satisfied_clauses = true;
  SignMode sign_mode = kNegative;
  int verbosity = 0;
  Deadline deadline;  ///< After it, every search gives up at once.

  // Statistics

  std::uint64_t search_passes = 0;
  std::uint64_t decision_count = 0;
  std::uint64_t random_decision_count = 0;
  std::uint64_t propagation_count = 0;
  std::uint64_t conflict_count = 0;
  std::uint64_t reduction_count = 0;  ///< Reductions of the learnt clauses.
  std::uint64_t clauses_literals = 0;
  std::uint64_t learnt_literals = 0;
  std::uint64_t learnt_literals_before = 0;  ///< Before and after minimisation, over all conflicts.
  std::uint64_t learnt_literals_after = 0;

 private:
  friend class PrefixSolver;

  /// Gives the next decision, or `lit_Undef` when the assignment will do.
  using DecisionSource = std::function<Lit()>;
  using SearchPass = lbool (Solver::*)(int nof_conflicts, int nof_learnts);

  int decisionLevel() const { return level_starts.size(); }
  lbool value(Lit literal) const { return literal_values[literal.toInt()]; }
  bool isOpenDecision(int var) const { return assignment[var] == l_Undef && decision_flags[var] != 0; }
  int levelOf(int var) const { return var_data[var].level; }
  CRef reasonOf(int var) const { return var_data[var].reason; }

  // Solver.cpp
  /// Allocates, lists and attaches a clause of two or more literals.
  CRef addToDatabase(const vec<Lit>& lits, bool learnt);
  void attachClause(CRef cref);

  // Propagate.cpp
  void uncheckedEnqueue(Lit p, CRef from = kNoClause) {
    ensure(value(p) == l_Undef, "value(p) == l_Undef");
    assignment[p.var()] = lbool(!p.sign());
    literal_values[p.toInt()] = l_True;
    literal_values[(~p).toInt()] = l_False;
    var_data[p.var()] = {from, decisionLevel()};
    trail.push(p);
  }
  CRef propagate();
  CRef visitWatches(Lit p);
  CRef visitBinaryWatches(Lit p);
  void cancelUntil(int target_level);

  // Analyze.cpp
  void analyze(CRef confl, vec<Lit>& out_learnt, int& out_btlevel);
  int resolveWith(CRef cref, int pivot, vec<Lit>& out_learnt);
  void minimize(vec<Lit>& learnt);
  bool needsLook(Lit literal) const { return seen_flags[literal.var()] == 0 && levelOf(literal.var()) > 0; }
  bool litRedundant(Lit p, std::uint32_t abstraction);
  void markFailing(int var) {
    seen_flags[var] = kFailing;
    analyze_clear_list.push(Lit(var));
  }
  void analyzeFinal(Lit p, vec<Lit>& out);

  // Decide.cpp
  double nextRandom();
  void bumpVariable(int var);
  Lit pickBranchLit(SignMode mode, double random_freq);
  Lit pickVarValueOrdering();

  // Reduce.cpp
  void bumpClause(Clause& clause);
  bool isLocked(CRef cref) const;
  void removeClause(CRef cref);
  void removeSatisfied(vec<CRef>& list);
  /// Whether `reduceDB` would delete anything: it never deletes a two-literal clause, so only the longer ones
  /// count against the limit, and after it has deleted nothing it waits for a conflict to unlock some.
  bool reduceDBPays(int nof_learnts) const {
    return nof_learnts >= 0 && deletable_learnts - trail.size() >= nof_learnts && deletable_learnts > 0 &&
           conflict_count != futile_reduction_at;
  }
  void reduceDB();
  void dropRemovedWatchers();
  void collectGarbage();

  // Search.cpp
  lbool searchWith(int nof_conflicts, int nof_learnts, const DecisionSource& decide);
  lbool search(int nof_conflicts, int nof_learnts);
  lbool search_sample(int nof_conflicts, int nof_learnts);
  lbool search_static_ordering(int nof_conflicts, int nof_learnts);
  void learnFrom(CRef confl);
  lbool decideNext(const DecisionSource& decide);
  lbool runPasses(SearchPass pass, int max_restarts, const vec<Lit>& assumed);
  bool solveCompletely(SearchPass pass, const vec<Lit>& assumed);
  void printPassStatistics(double nof_learnts) const;

  /// What a variable's assignment rests on.
  struct VarData {
    CRef reason = kNoClause;  ///< None for decisions, assumptions and facts of level 0.
    int level = -1;
  };

  bool ok = true;
  /// Clauses are only listed, and facts only assigned, for a PrefixSolver to copy: nothing is watched.
  bool collecting = false;
  ClauseArena arena;
  vec<CRef> clauses;
  vec<CRef> learnt_clauses;
  int deletable_learnts = 0;  ///< Learnt clauses of more than two literals.
  /// `conflict_count` when `reduceDB` last deleted nothing, or none.
  std::uint64_t futile_reduction_at = ~std::uint64_t{0};
  /// Per literal: the clauses to visit when it becomes true.
  vec<WatchLists> watches;
  bool watchers_removed = false;  ///< Whether some watch lists still name removed clauses.

  vec<lbool> assignment;
  vec<lbool> literal_values;  ///< The same, per literal code, for the inner loops.
  vec<VarData> var_data;
  Trail trail;
  vec<int> level_starts;
  int propagation_head = 0;
  vec<Lit> assumptions;  ///< Assumption k is decision level k + 1.

  vec<double> activity;
  vec<char> polarity;
  vec<char> decision_flags;
  Heap decision_heap;  ///< The open decision variables, and some assigned ones, by `activity`.
  // Growing the increments has the effect of decaying every activity.
  double variable_increment = 1;
  double clause_increment = 1;
  double random_state = 91648253;

  int simplify_assigns = -1;
  std::int64_t simplify_budget = 0;  ///< Propagations to go before simplifying pays again.
  double progress = 0;

  /// A place in the depth-first walk of `litRedundant`: a variable, and the next literal of its reason.
  struct Visit {
    int var;
    int next;
  };
  // The marks of `seen_flags` during minimisation: in the learnt clause or implied by it, or not implied.
  static constexpr char kImplied = 1;
  static constexpr char kFailing = 2;

  vec<char> seen_flags;   ///< All clear between analyses.
  vec<int> level_counts;  ///< Per decision level, the literals of a learnt clause there. All 0 in between.
  vec<Visit> analyze_stack;
  vec<Lit> analyze_clear_list;
  vec<Lit> learnt_clause;
};

}  // namespace skeinwalk
