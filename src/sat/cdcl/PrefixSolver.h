#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "sat/cdcl/ExactlyOneGraph.h"
#include "sat/cdcl/Solver.h"

namespace skeinwalk {

/// Answers the question that samplers and searches ask over and over: does a prefix of literals, which
/// grows and shrinks at its end, extend by one more literal to a model?
///
/// An ordinary solve assigns every variable, however little the question has changed. This class instead
/// keeps the prefix propagated and remembers the last model, the *witness*. A literal that the witness has
/// needs no search. Nor does one that it can *borrow*: where the witness and an earlier model differ, the
/// variables fall into parts that no clause joins, and the witness with such a part taken over is a model
/// too. For any other literal it *repairs* the witness: it decides only literals of clauses that the
/// changes so far have broken, and all other variables keep their values. Conflicts are learnt from as usual,
/// and a repair that meets too many is handed to the ordinary search.
///
/// The solver inside holds one variable for each class of variables that the clauses make equal or opposite
/// through a pair x | y, -x | -y, as the two values of a two-valued variable are. So it decides, propagates
/// and learns on half as many variables there. Every literal asked about is translated first. When those
/// clauses are exactly-one constraints that form a graph, a matching decides every test instead of a search.
class PrefixSolver {
 public:
  static constexpr int kNoLimit = std::numeric_limits<int>::max() - 1;
  /// The latest witnesses kept. Besides sparing searches themselves, they lend parts; the older ones lend
  /// most.
  static constexpr int kKnownModels = 128;

  /// `load` fills the solver with variables and clauses. Finds the first witness, however long that takes,
  /// unless `deadline` passes.
  explicit PrefixSolver(const std::function<void(Solver&)>& load, const Deadline& deadline = {});

  /// False only when that is proven.
  bool isSatisfiable() const { return solver_.ok; }
  /// Whether the deadline has passed, after which every search gives up undecided.
  bool interrupted() const { return solver_.interrupted(); }

  /// The prefix need not be consistent.
  void push(Lit literal) { pushInner(inner(literal)); }
  void pop() { shrinkTo(prefix().size() - 1); }
  void clear() { shrinkTo(0); }

  /// `l_Undef` when the restart budget runs out or the deadline passes.
  lbool test(Lit literal, int max_restarts);
  /// For a solver whose deadline never comes.
  bool allows(Lit literal);

  /// For each variable, whether it is true in some model; after the deadline, also those not yet decided.
  /// The prefix must be empty.
  std::vector<bool> possiblyTrue();

 private:
  /// A model found before.
  struct KnownModel {
    std::vector<std::uint64_t> negative;  ///< One bit per variable: false in the model.
    bool has(Lit literal) const {
      return (negative[literal.var() >> 6] >> (literal.var() & 63) & 1) == literal.sign();
    }
    /// Whether `var` has another value in the model whose `negative` bits are `other`.
    bool differsFrom(const std::vector<std::uint64_t>& other, int var) const {
      return ((negative[var >> 6] ^ other[var >> 6]) >> (var & 63) & 1) != 0;
    }
  };

  /// How far the search for a broken clause has come: a trail position, and a place among the occurrences of
  /// that literal's negation.
  struct Cursor {
    int trail_index;
    int occurrence = 0;
  };

  /// Fills `solver_` with the clauses of `loaded`, which has neither watched nor propagated them, over one
  /// variable per class of equal or opposite ones.
  void loadMerged(const Solver& loaded);
  void chooseFirstSigns();
  Lit inner(Lit literal) const {
    const Lit merged = inner_of_[literal.var()];
    return literal.sign() ? ~merged : merged;
  }
  void pushInner(Lit literal);
  /// A repair gives up after `repair_conflicts` conflicts.
  lbool testInner(Lit literal, int max_restarts, int repair_conflicts);

  vec<Lit>& prefix() { return solver_.assumptions; }
  const vec<Lit>& prefix() const { return solver_.assumptions; }
  void shrinkTo(int length);
  /// Adds `refutations_` to the solver once it stands at level 0.
  void addRefutations();
  void indexOccurrences();

  // The witness is held as the solver's polarities, so the ordinary search stays close to it too.
  bool witnessHas(Lit literal) const {
    return witnessed_ && (solver_.polarity[literal.var()] != 0) == literal.sign();
  }
  void giveWitness(Lit literal) {
    solver_.polarity[literal.var()] = static_cast<char>(literal.sign());
    std::uint64_t& word = witness_negative_[literal.var() >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (literal.var() & 63);
    word = literal.sign() ? word | bit : word & ~bit;
  }
  void adopt(Lit literal);

  void rememberWitness();
  /// `repair`, or when that runs out or cannot start, `searchAfresh`.
  lbool repairOrSearch(Lit literal, int max_restarts, int repair_conflicts);
  /// Gives the witness the prefix from parts of known models, as far as it lacks it; false, with the witness
  /// as it was, when that does not work out.
  bool borrowFromKnownModels();
  bool want(std::vector<Lit>& missing);
  bool borrow(Lit target, std::vector<Lit>& replaced);
  void settleBorrowing(bool borrowed, const std::vector<Lit>& replaced);
  /// Gathers in `part_` the part of `model` around `var` that differs from the witness. False when that part
  /// would take a wanted literal from the witness.
  bool partAround(int var, const KnownModel& model);
  bool joinClausesOf(Lit literal, const KnownModel& model, std::uint32_t search);
  /// A mark for `met_` that no variable has yet.
  std::uint32_t nextSearch();
  /// Along with the whole prefix.
  bool someKnownModelHas(Lit literal) const;

  lbool repair(int max_conflicts);
  Lit nextRepair(Cursor& cursor) const;
  Lit literalToMend(const Clause& clause) const;
  lbool searchAfresh(int max_restarts);
  lbool decideByMatching();
  void steerAwayFrom(const std::vector<bool>& seen, const std::vector<bool>& wanted);
  void testOneByOne(const std::vector<bool>& wanted, std::vector<bool>& seen);
  bool settles(Lit literal, int max_restarts, std::vector<bool>& seen);

  Solver solver_;
  std::optional<ExactlyOneGraph> matchings_;
  std::vector<Lit> inner_of_;  ///< Per variable as loaded, the literal of `solver_` that stands for it.
  bool witnessed_ = false;     ///< Whether some search has found a model yet.
  std::vector<int> first_occurrence_;  ///< Per literal, where its clauses start in `occurrences_`.
  std::vector<int> occurrences_;   ///< Places in the solver's list of problem clauses, which never changes.
  int agreed_ = 0;                 ///< How many leading literals of the prefix the witness is known to have.
  std::vector<Lit> changes_;       ///< What the last search gave the witness.
  std::vector<bool> skip_repair_;  ///< Per literal: whether its next test goes straight to the search.
  bool can_revert_ = false;        ///< Whether the witness before those changes had the present prefix too.
  /// Final conflicts of refuted tests, each a clause that every model satisfies, not yet added.
  std::vector<std::vector<Lit>> refutations_;
  /// The witness as a `KnownModel` holds it, one bit per variable of `solver_`: whether it is false.
  std::vector<std::uint64_t> witness_negative_;
  /// The latest witnesses. A literal that one of them has along with the whole prefix needs no search either.
  std::vector<KnownModel> known_;
  int next_known_ = 0;  ///< The slot of `known_` to fill next.
  // The same models by variable, so that a push or a test looks at all of them at once.
  using ModelSet = std::bitset<kKnownModels>;  ///< A bit per slot of `known_`.
  std::vector<ModelSet> known_negative_;       ///< Per variable: the known models in which it is false.
  ModelSet knownModelsWith(Lit literal) const {
    const ModelSet& negative = known_negative_[literal.var()];
    return literal.sign() ? negative : ~negative;
  }
  ModelSet in_step_;  ///< The known models that have the whole prefix.
  /// Per literal pushed: the known models that had the prefix before it, but not it.
  std::vector<ModelSet> fell_behind_;
  /// Per variable, the literal that the witness must have for the test at hand, or `lit_Undef`.
  std::vector<Lit> wanted_;
  std::vector<std::uint32_t> met_;  ///< Per variable, the latest search of `partAround` that met it.
  std::uint32_t search_ = 0;
  std::vector<int> part_;  ///< The variables of the part that `partAround` gathered last.
};

}  // namespace skeinwalk
