#include "sat/cdcl/PrefixSolver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <utility>

#include "support/Containers.h"

namespace skeinwalk {
namespace {

/// The conflicts that a repair may meet before the ordinary search takes over. Beside a sampler's long
/// prefix, a repair that meets conflicts is seldom near a model or a refutation, and the search, which starts
/// from the same witness, settles the test with fewer conflicts.
constexpr int kRepairConflicts = 2;
/// The same for the tests of `possiblyTrue`, which stand beside no prefix and are mostly refuted. There the
/// longer repair pays: with two conflicts, domain reduction of a planted random 3-CNF took twice as long.
constexpr int kRefutationRepairConflicts = 50;
/// How many known models, the oldest first, a literal that the witness lacks may be borrowed from. The latest
/// ones differ from the witness mostly near the prefix, so they seldom lend a part that keeps off it.
constexpr int kLenders = 16;
/// A search for a model that many unseen literals steer gets this restart budget. On the hard models that
/// need it most, such a model is often far off, and a test per literal comes cheaper than an unbounded look.
constexpr int kSteeringRestarts = 3;
/// The restart budgets of the passes over the literals that domain reduction has left to test.
constexpr int kRefutationRestarts[] = {0, 2, PrefixSolver::kNoLimit};

/// Classes of literals that are known to be equal. Each variable is tied, with a sign, to its class's first.
class LiteralClasses {
 public:
  explicit LiteralClasses(int variables) : parent_(variables) {
    for (int var = 0; var < variables; ++var) parent_[var] = Lit(var);
  }

  /// The first of the literal's class, negated if the literal is its opposite.
  Lit representative(Lit literal) {
    const Lit tie = parent_[literal.var()];
    if (tie.var() == literal.var()) return literal;
    const Lit root = representative(tie);
    parent_[literal.var()] = root;
    return literal.sign() ? ~root : root;
  }

  /// Unless they are already in one class.
  void merge(Lit a, Lit b) {
    const Lit root_a = representative(a);
    const Lit root_b = representative(b);
    if (root_a.var() == root_b.var()) return;
    const auto [first, other] = std::minmax(root_a, root_b);
    // other is first: its variable is first or its opposite.
    parent_[other.var()] = other.sign() ? ~first : first;
  }

 private:
  std::vector<Lit> parent_;
};

}  // namespace

PrefixSolver::PrefixSolver(const std::function<void(Solver&)>& load, const Deadline& deadline) {
  {
    Solver loaded;
    loaded.collecting = true;
    load(loaded);
    loadMerged(loaded);
  }
  if (isSatisfiable()) {
    std::vector<std::span<const Lit>> clauses;
    for (const CRef cref : solver_.clauses) {
      clauses.emplace_back(solver_.arena[cref].begin(), solver_.arena[cref].size());
    }
    matchings_ =
        ExactlyOneGraph::of(solver_.variableCount(), clauses, {solver_.trail.begin(), solver_.trail.end()});
  }
  solver_.deadline = deadline;
  solver_.remove_satisfied_clauses = false;  // `occurrences_` counts on them.
  solver_.sign_mode = Solver::kByPolarity;
  indexOccurrences();
  skip_repair_.assign(2 * solver_.variableCount(), false);
  witness_negative_.assign((solver_.variableCount() + 63) / 64, 0);
  known_negative_.resize(solver_.variableCount());
  for (int var = 0; var < solver_.variableCount(); ++var) giveWitness(Lit(var, solver_.polarity[var] != 0));
  chooseFirstSigns();
  if (!matchings_) {
    searchAfresh(kNoLimit);
  } else if (decideByMatching() == l_False) {
    vec<Lit> none;
    solver_.addClause(none);
  }
}

void PrefixSolver::loadMerged(const Solver& loaded) {
  const ClauseArena& arena = loaded.arena;
  LiteralPairs pairs;
  for (const CRef cref : loaded.clauses) {
    if (arena[cref].size() == 2) pairs.add(arena[cref][0], arena[cref][1]);
  }
  pairs.seal();
  LiteralClasses classes(loaded.variableCount());
  for (const CRef cref : loaded.clauses) {
    const Clause& clause = arena[cref];
    if (clause.size() == 2 && pairs.contains(~clause[0], ~clause[1])) {
      classes.merge(clause[0], ~clause[1]);
    }
  }
  std::vector<int> inner_var(loaded.variableCount(), -1);
  inner_of_.clear();
  for (int var = 0; var < loaded.variableCount(); ++var) {
    const Lit root = classes.representative(Lit(var));
    if (root.var() == var) inner_var[var] = solver_.newVar();
    inner_of_.emplace_back(inner_var[root.var()], root.sign());
  }
  vec<Lit> literals;
  const auto add = [&](const auto& clause) {
    literals.clear();
    for (const Lit literal : clause) literals.push(inner(literal));
    solver_.addClause(literals);
  };
  if (!loaded.ok) add(std::vector<Lit>());
  for (const Lit fact : loaded.trail) add(std::vector<Lit>{fact});
  for (const CRef cref : loaded.clauses) add(arena[cref]);
}

void PrefixSolver::indexOccurrences() {
  first_occurrence_.assign(2 * solver_.variableCount() + 1, 0);
  for (const CRef cref : solver_.clauses) {
    for (const Lit literal : solver_.arena[cref]) ++first_occurrence_[literal.toInt()];
  }
  std::partial_sum(first_occurrence_.begin(), first_occurrence_.end(), first_occurrence_.begin());
  occurrences_.resize(first_occurrence_.back());
  for (int index = 0; index < solver_.clauses.size(); ++index) {
    for (const Lit literal : solver_.arena[solver_.clauses[index]]) {
      occurrences_[--first_occurrence_[literal.toInt()]] = index;
    }
  }
}

/// A variable of the loaded solver that is decided false satisfies every clause in which it occurs negated.
/// Deciding a merged variable instead makes one of its class true, so it is first decided so that the one
/// made true is the one whose negation occurs in fewer clauses. Otherwise a guard, one of whose values opens
/// a core that takes exponential time to refute, would be turned towards that value as often as it is
/// decided.
void PrefixSolver::chooseFirstSigns() {
  std::vector<int> class_size(solver_.variableCount());
  for (const Lit literal : inner_of_) ++class_size[literal.var()];
  const auto occurrences = [&](Lit literal) {
    return first_occurrence_[literal.toInt() + 1] - first_occurrence_[literal.toInt()];
  };
  for (int var = 0; var < solver_.variableCount(); ++var) {
    if (class_size[var] > 1) giveWitness(Lit(var, occurrences(Lit(var)) < occurrences(Lit(var, true))));
  }
}

void PrefixSolver::pushInner(Lit literal) {
  // The known models that lack the literal fall behind here, until the prefix is this short again.
  const ModelSet with = knownModelsWith(literal);
  fell_behind_.push_back(in_step_ & ~with);
  in_step_ &= with;
  // After both values of a variable have been tested, the one that is taken may be the earlier one.
  if (can_revert_ && !witnessHas(literal) && contains(changes_, ~literal)) {
    for (const Lit change : changes_) giveWitness(~change);
  }
  can_revert_ = false;
  if (agreed_ == prefix().size() && witnessHas(literal)) ++agreed_;
  prefix().push(literal);
}

/// The witness has the whole prefix here.
void PrefixSolver::rememberWitness() {
  const int slot = next_known_;
  next_known_ = (next_known_ + 1) % kKnownModels;
  if (isize(known_) < kKnownModels) known_.emplace_back().negative.assign(witness_negative_.size(), 0);
  std::vector<std::uint64_t>& negative = known_[slot].negative;
  for (int word = 0; word < isize(negative); ++word) {
    for (std::uint64_t changed = negative[word] ^ witness_negative_[word]; changed != 0;
         changed &= changed - 1) {
      known_negative_[64 * word + std::countr_zero(changed)].flip(slot);
    }
  }
  negative = witness_negative_;
  for (ModelSet& behind : fell_behind_) behind.reset(slot);
  in_step_.set(slot);
}

bool PrefixSolver::someKnownModelHas(Lit literal) const {
  return (in_step_ & knownModelsWith(literal)).any();
}

/// Where the witness and another model differ, the variables fall into parts that no clause joins: a clause
/// has all its differing variables in one part, or none. So the witness with one part taken from the other
/// model is a model too, and it has the other model's literal of each variable there.
bool PrefixSolver::borrowFromKnownModels() {
  if (!witnessed_) return false;
  wanted_.resize(solver_.variableCount(), lit_Undef);
  met_.resize(solver_.variableCount(), 0);
  std::vector<Lit> missing;
  bool borrowed = want(missing);
  std::vector<Lit> replaced;  // The witness's literals before, in the order that they were replaced.
  for (auto target = missing.begin(); borrowed && target != missing.end(); ++target) {
    // A part borrowed for an earlier literal may have brought this one along.
    borrowed = witnessHas(*target) || borrow(*target, replaced);
  }
  for (const Lit assumed : prefix()) wanted_[assumed.var()] = lit_Undef;
  settleBorrowing(borrowed, replaced);
  return borrowed;
}

/// Marks the prefix's literals as wanted, and lists those that the witness lacks. False when two clash.
bool PrefixSolver::want(std::vector<Lit>& missing) {
  bool consistent = true;
  for (const Lit wanted : prefix()) {
    Lit& slot = wanted_[wanted.var()];
    consistent = consistent && (slot == lit_Undef || slot == wanted);
    slot = wanted;
    if (!witnessHas(wanted)) missing.push_back(wanted);
  }
  return consistent;
}

/// Gives the witness `target` with the part around it of one of the oldest known models that have it.
bool PrefixSolver::borrow(Lit target, std::vector<Lit>& replaced) {
  int lenders = 0;
  for (int age = isize(known_); age >= 1 && lenders < kLenders; --age) {
    const KnownModel& model = known_[(next_known_ - age + isize(known_)) % isize(known_)];
    if (!model.has(target)) continue;
    ++lenders;
    if (!partAround(target.var(), model)) continue;
    for (const int var : part_) {
      replaced.emplace_back(var, !witnessHas(Lit(var)));
      giveWitness(Lit(var, !model.has(Lit(var))));
    }
    return true;
  }
  return false;
}

/// Either lists what the witness has gained in `changes_`, or gives it back what it had.
void PrefixSolver::settleBorrowing(bool borrowed, const std::vector<Lit>& replaced) {
  const std::uint32_t search = nextSearch();
  if (borrowed) changes_.clear();
  for (const Lit before : replaced) {
    // The first entry of a variable holds what it had before any part was borrowed.
    if (met_[before.var()] == search) continue;
    met_[before.var()] = search;
    if (!borrowed) {
      giveWitness(before);
    } else if (witnessHas(~before)) {
      changes_.push_back(~before);
    }
  }
}

std::uint32_t PrefixSolver::nextSearch() {
  if (++search_ == 0) {
    std::ranges::fill(met_, 0);
    search_ = 1;
  }
  return search_;
}

bool PrefixSolver::partAround(int var, const KnownModel& model) {
  const std::uint32_t search = nextSearch();
  part_.assign(1, var);
  met_[var] = search;
  for (int next = 0; next < isize(part_); ++next) {
    for (const Lit side : {Lit(part_[next]), ~Lit(part_[next])}) {
      if (!joinClausesOf(side, model, search)) return false;
    }
  }
  return true;
}

/// Adds to `part_` the variables not yet met of the clauses of `literal` in which `model` differs from the
/// witness. False when one of them is wanted as the witness has it.
bool PrefixSolver::joinClausesOf(Lit literal, const KnownModel& model, std::uint32_t search) {
  for (int at = first_occurrence_[literal.toInt()]; at < first_occurrence_[literal.toInt() + 1]; ++at) {
    for (const Lit other : solver_.arena[solver_.clauses[occurrences_[at]]]) {
      const int var = other.var();
      if (met_[var] == search || !model.differsFrom(witness_negative_, var)) continue;
      if (wanted_[var] != lit_Undef && !model.has(wanted_[var])) return false;
      met_[var] = search;
      part_.push_back(var);
    }
  }
  return true;
}

void PrefixSolver::shrinkTo(int length) {
  prefix().shrinkTo(length);
  solver_.cancelUntil(length);
  addRefutations();
  agreed_ = std::min(agreed_, length);
  for (; isize(fell_behind_) > length; fell_behind_.pop_back()) in_step_ |= fell_behind_.back();
}

lbool PrefixSolver::test(Lit literal, int max_restarts) {
  return testInner(inner(literal), max_restarts, kRepairConflicts);
}

bool PrefixSolver::allows(Lit literal) {
  const lbool status = test(literal, kNoLimit);
  ensure(status != l_Undef, "a search without a deadline decides");
  return status == l_True;
}

lbool PrefixSolver::testInner(Lit literal, int max_restarts, int repair_conflicts) {
  if (!isSatisfiable() || solver_.value(literal) == l_False) return l_False;
  const bool had_prefix = agreed_ == prefix().size();
  if (had_prefix && witnessHas(literal)) return l_True;
  if (someKnownModelHas(literal)) return l_True;

  prefix().push(literal);
  lbool status = l_True;
  bool searched = false;
  if (!borrowFromKnownModels()) {
    searched = !matchings_;
    status = searched ? repairOrSearch(literal, max_restarts, repair_conflicts) : decideByMatching();
  }
  if (status == l_True) {
    agreed_ = prefix().size();
    can_revert_ = had_prefix;
    rememberWitness();
  }
  // A search's refutation rests on a part of the prefix only; kept as a clause, it refutes the literal at
  // once beside any prefix with that part. One that rests on no other literal is a fact.
  if (status == l_False && searched) {
    refutations_.emplace_back(solver_.conflict.begin(), solver_.conflict.end());
  }
  pop();
  addRefutations();
  return status;
}

lbool PrefixSolver::repairOrSearch(Lit literal, int max_restarts, int repair_conflicts) {
  // Without a witness, a repair would have nothing to mend. One that ran out for this literal last time is
  // likely to run out again, so the time after it goes straight to the search.
  std::vector<bool>::reference skip = skip_repair_[literal.toInt()];
  const bool repairs = witnessed_ && !skip;
  const lbool status = repairs ? repair(repair_conflicts) : l_Undef;
  skip = repairs && status == l_Undef;
  return status == l_Undef ? searchAfresh(max_restarts) : status;
}

void PrefixSolver::addRefutations() {
  if (solver_.decisionLevel() > 0) return;
  vec<Lit> literals;
  for (const std::vector<Lit>& clause : std::exchange(refutations_, {})) {
    literals.clear();
    for (const Lit literal : clause) literals.push(literal);
    if (literals.size() == 1) {
      solver_.addClause(literals);
    } else if (!std::ranges::any_of(clause, [&](Lit literal) { return solver_.value(literal) != l_Undef; })) {
      // Implied by the problem clauses, so that repairs, which look only at those, need not know it.
      solver_.bumpClause(solver_.arena[solver_.addToDatabase(literals, true)]);
    }
  }
}

void PrefixSolver::adopt(Lit literal) {
  if (witnessHas(literal)) return;
  giveWitness(literal);
  changes_.push_back(literal);
}

lbool PrefixSolver::repair(int max_conflicts) {
  // Whatever the agreed literals imply is in the witness as well, so the look starts after their levels.
  const auto start = [&] { return solver_.level_starts[agreed_]; };
  Cursor cursor{-1};
  std::uint64_t conflicts = solver_.conflict_count;
  const auto decide = [&] {
    // A backjump may take back a literal that mended a clause behind the cursor.
    if (cursor.trail_index < 0 || conflicts != solver_.conflict_count) cursor = {start()};
    conflicts = solver_.conflict_count;
    return nextRepair(cursor);
  };
  const auto learnt_limit = static_cast<int>(solver_.clauses.size() * solver_.learnt_limit_factor);
  const lbool status = solver_.searchWith(max_conflicts, learnt_limit, std::cref(decide));
  if (status == l_True) {
    changes_.clear();
    for (int i = start(); i < solver_.trail.size(); ++i) adopt(solver_.trail[i]);
  }
  return status;
}

/// A clause can only be broken by a trail literal that overrides the witness.
Lit PrefixSolver::nextRepair(Cursor& cursor) const {
  for (; cursor.trail_index < solver_.trail.size(); cursor = {cursor.trail_index + 1}) {
    const Lit lost = ~solver_.trail[cursor.trail_index];
    if (!witnessHas(lost)) continue;
    const int first = first_occurrence_[lost.toInt()];
    while (first + cursor.occurrence < first_occurrence_[lost.toInt() + 1]) {
      const int index = occurrences_[first + cursor.occurrence++];
      const Lit mend = literalToMend(solver_.arena[solver_.clauses[index]]);
      if (mend != lit_Undef) return mend;
    }
  }
  return lit_Undef;
}

/// `lit_Undef` when the clause holds under the trail and, for unassigned variables, the witness.
Lit PrefixSolver::literalToMend(const Clause& clause) const {
  Lit best = lit_Undef;
  for (const Lit literal : clause) {
    const lbool value = solver_.value(literal);
    if (value == l_False) continue;
    if (value == l_True || witnessHas(literal)) return lit_Undef;
    if (best == lit_Undef || solver_.activity[literal.var()] > solver_.activity[best.var()]) best = literal;
  }
  ensure(best != lit_Undef, "propagation leaves no clause false");
  return best;
}

lbool PrefixSolver::searchAfresh(int max_restarts) {
  const lbool status = solver_.solve(max_restarts, vec<Lit>(prefix()));
  if (status == l_True) {
    witnessed_ = true;
    changes_.clear();
    for (int var = 0; var < solver_.variableCount(); ++var) adopt(Lit(var, solver_.model[var] == l_False));
  }
  return status;
}

lbool PrefixSolver::decideByMatching() {
  std::vector<Lit> changes;
  const std::span<const Lit> assumed(prefix().data(), prefix().size());
  // Steered like a search, by the polarities, even when they hold no model.
  if (!matchings_->extends(assumed, witness_negative_, changes)) return l_False;
  witnessed_ = true;
  changes_.clear();
  for (const Lit literal : changes) adopt(literal);
  // Variables of no clause are not in the model.
  for (const Lit literal : assumed) adopt(literal);
  return l_True;
}

/// Has the next search decide first the variables of wanted literals not yet seen, and towards them. It
/// leaves no witness until then.
void PrefixSolver::steerAwayFrom(const std::vector<bool>& seen, const std::vector<bool>& wanted) {
  witnessed_ = false;
  for (int var = 0; var < solver_.variableCount(); ++var) {
    for (const Lit literal : {Lit(var), Lit(var, true)}) {
      if (!wanted[literal.toInt()] || seen[literal.toInt()]) continue;
      giveWitness(literal);
      solver_.bumpVariable(var);
      break;
    }
  }
}

/// Tests each wanted literal not yet seen, and marks it seen unless it is refuted.
void PrefixSolver::testOneByOne(const std::vector<bool>& wanted, std::vector<bool>& seen) {
  std::vector<Lit> open;
  for (int code = 0; code < isize(wanted); ++code) {
    if (wanted[code] && !seen[code]) open.push_back(Lit::fromInt(code));
  }
  // Most of what is left is refuted, and some refutations are far harder than others. The easy ones come
  // first, and each adds its literal's negation as a fact, which shortens the hard ones.
  for (const int max_restarts : kRefutationRestarts) {
    std::erase_if(open, [&](Lit literal) { return settles(literal, max_restarts, seen); });
  }
}

/// Whether the literal is decided, or given up on: possible unless refuted. False when the restart budget ran
/// out first, for a larger one to try.
bool PrefixSolver::settles(Lit literal, int max_restarts, std::vector<bool>& seen) {
  std::vector<bool>::reference possible = seen[literal.toInt()];
  if (possible) return true;
  // Once the deadline has passed, no test starts, and what is undecided stays possible. The facts found so
  // far still refute many literals, at no cost.
  if (interrupted()) {
    possible = solver_.value(literal) != l_False;
    return true;
  }
  const lbool status = testInner(literal, max_restarts, kRefutationRepairConflicts);
  if (status == l_True) {
    for (const Lit change : changes_) seen[change.toInt()] = true;
  }
  const bool given_up = status == l_Undef && interrupted();
  possible = status == l_True || given_up;
  return status != l_Undef || given_up;
}

std::vector<bool> PrefixSolver::possiblyTrue() {
  ensure(prefix().empty(), "prefix().empty()");
  const int count = isize(inner_of_);
  std::vector<bool> possible(count);
  if (!isSatisfiable()) return possible;
  // Per literal of the solver inside.
  std::vector<bool> wanted(2 * solver_.variableCount());
  for (int var = 0; var < count; ++var) wanted[inner(Lit(var)).toInt()] = true;
  std::vector<bool> seen(wanted.size());
  const auto harvest = [&] {
    int gained = 0;
    for (int var = 0; var < solver_.variableCount(); ++var) {
      const Lit literal(var, !witnessHas(Lit(var)));
      if (!witnessed_ || seen[literal.toInt()]) continue;
      seen[literal.toInt()] = true;
      gained += static_cast<int>(wanted[literal.toInt()]);
    }
    return gained;
  };
  // A model proves every literal that it makes true. While whole models, steered towards the literals not yet
  // seen, still prove many, they are cheaper than one repair per literal.
  while (harvest() > count / 64 && !interrupted()) {
    const vec<char> witness = solver_.polarity;
    const std::vector<std::uint64_t> witness_negative = witness_negative_;
    steerAwayFrom(seen, wanted);
    if ((matchings_ ? decideByMatching() : searchAfresh(kSteeringRestarts)) != l_True) {
      solver_.polarity = witness;
      witness_negative_ = witness_negative;
      witnessed_ = true;
      break;
    }
  }
  testOneByOne(wanted, seen);
  can_revert_ = false;
  for (int var = 0; var < count; ++var) possible[var] = seen[inner(Lit(var)).toInt()];
  return possible;
}

}  // namespace skeinwalk
