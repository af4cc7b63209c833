#include <algorithm>
#include <numeric>
#include <random>

#include "sat/cdcl/Alg.h"
#include "sat/cdcl/Dimacs.h"
#include "sat/cdcl/ExactlyOneGraph.h"
#include "sat/cdcl/PrefixSolver.h"
#include "sat/cdcl/Solver.h"
#include "support/Containers.h"
#include "testing/Fixtures.h"
#include "testing/Formulas.h"

namespace skeinwalk {
namespace {

using Models = std::vector<std::uint64_t>;

Lit randomLiteral(std::mt19937& random, int variables) {
  const int var = static_cast<int>(random() % variables);
  return Lit(var, random() % 2 == 0);
}

bool someModelHas(const Models& models, const vec<Lit>& literals) {
  return std::ranges::any_of(models, [&](std::uint64_t model) {
    return std::ranges::all_of(literals, [&](Lit p) { return (model >> p.var() & 1) != p.sign(); });
  });
}

class LastOpenVariableTrue final : public DecisionSampler {
 public:
  void getSample(int& var, bool& sign, const vec<lbool>& assignment) override {
    for (var = assignment.size() - 1; var >= 0 && assignment[var] != l_Undef;) --var;
    sign = false;
  }
};

void expectSoundOutcome(const Solver& solver, bool satisfiable, const Models& models,
                        const vec<Lit>& assumed) {
  ASSERT_EQ(satisfiable, someModelHas(models, assumed));
  vec<Lit> claimed;
  if (satisfiable) {
    claimed = assumed;
    for (int var = 0; var < solver.variableCount(); ++var) {
      claimed.push(Lit(var, solver.model[var] == l_False));
    }
  } else {
    for (const Lit literal : solver.conflict) {
      EXPECT_TRUE(contains(assumed, ~literal));
      claimed.push(~literal);
    }
  }
  EXPECT_EQ(someModelHas(models, claimed), satisfiable);
  for (const Lit literal : solver.implied_literals) EXPECT_FALSE(someModelHas(models, {~literal}));
}

TEST(Solver, EveryDriverAgreesWithEnumerationAsClausesArrive) {
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    Solver solver;
    LastOpenVariableTrue sampler;
    solver.sampler = &sampler;
    solver.static_order = {5, 2, 7};
    solver.recursive_minimization = round % 2 == 0;
    solver.sign_mode = static_cast<Solver::SignMode>(round / 2 % 4);
    solver.first_restart_conflicts = 2;
    solver.learnt_limit_factor = 0.02;
    Formula formula{11, {}};
    for (int batch = 0; batch < 4; ++batch) {
      const Formula more = randomFormula(random, 11, 14, round % 5 == 0 ? 1 : 3, 4);
      more.loadInto(solver);
      formula.clauses.insert(formula.clauses.end(), more.clauses.begin(), more.clauses.end());
      const Models models = formula.models();
      for (int question = 0; question < 3; ++question) {
        const auto expectSound = [&](const std::function<bool(const vec<Lit>&)>& driver) {
          vec<Lit> assumed;
          for (int left = random() % 5; left > 0; --left) assumed.push(randomLiteral(random, 11));
          expectSoundOutcome(solver, driver(assumed), models, assumed);
        };
        expectSound([&](const vec<Lit>& assumed) { return solver.solve(assumed); });
        expectSound([&](const vec<Lit>& assumed) { return solver.solve(30, assumed) == l_True; });
        expectSound([&](const vec<Lit>& assumed) { return solver.solve_sample(assumed); });
        expectSound([&](const vec<Lit>& assumed) { return solver.solve_static_ordering(assumed); });
      }
      solver.checkLiteralCount();
    }
  }
}

TEST(Solver, DriversFollowTheirOwnDecisionSource) {
  Solver solver;
  Formula{3, {{1, 2, 3}, {-2, -3}, {1, 1, -1}}}.loadInto(solver);
  solver.static_order = {2, 0};
  ASSERT_TRUE(solver.solve_static_ordering());
  EXPECT_EQ(solver.model, (vec<lbool>{l_False, l_True, l_False}));
  LastOpenVariableTrue sampler;
  solver.sampler = &sampler;
  ASSERT_TRUE(solver.solve_sample());
  EXPECT_EQ(solver.model, (vec<lbool>{l_True, l_False, l_True}));
  solver.model[1] = l_True;
  EXPECT_DEATH((mergeOutputIntoErrors(), std::cout << "pending", solver.verifyModel()),
               "pendingunsatisfied clause: -.:X -.:X \n.*!failed");
}

TEST(Solver, ARestartBudgetMayLeaveAHardQuestionOpen) {
  Formula formula = pigeonFormula(7);
  formula.clauses.push_back({++formula.variables});
  Solver solver;
  formula.loadInto(solver);
  solver.verbosity = 1;
  // Without learnt clauses the literals per learnt clause are 0 / 0.
  EXPECT_EXIT(
      {
        mergeOutputIntoErrors();
        std::cout << "pending";
        solver.solve(1, {});
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      testing::ContainsRegex(
          "^pending=+\\[ Search Statistics \\]=+\n.*\n.*\n=+\n"
          "\\|         0 \\|      57      204      448 \\|       68        0 +-?nan \\|  0.000 % \\|\n"
          "\\|  +1[0-9][0-9] \\|"));
  outputOf([&] { EXPECT_EQ(solver.solve(1, {}), l_Undef); });
  EXPECT_EQ(solver.search_passes, 2);
  EXPECT_NEAR(solver.conflict_count, 255, 5);
  EXPECT_THAT(solver.implied_literals, testing::ElementsAre(Lit(56)));
  solver.verbosity = 0;
  EXPECT_FALSE(solver.solve());
  EXPECT_FALSE(solver.isOk());
}

TEST(Solver, ReducesTheLearntClausesOnlyWhereItCanDeleteSome) {
  // Pairs that may not both be true, through a third variable: each conflict learns the two-literal clause
  // -a | -b, which a reduction never deletes.
  Formula pairs{90, {}};
  for (int first = 1; first <= 90; first += 3) {
    pairs.clauses.push_back({-first, -(first + 1), first + 2});
    pairs.clauses.push_back({-first, -(first + 1), -(first + 2)});
  }
  Solver solver;
  pairs.loadInto(solver);
  solver.sign_mode = Solver::kPositive;
  solver.learnt_limit_factor = 0;
  for (int question = 0; question < 3; ++question) ASSERT_TRUE(solver.solve());
  EXPECT_GT(solver.learnt_literals, 0);
  EXPECT_EQ(solver.reduction_count, 0);

  // Longer learnt clauses beyond the limit are reduced, though not at every decision.
  Solver pigeons;
  pigeonFormula(7).loadInto(pigeons);
  pigeons.learnt_limit_factor = 0.02;
  EXPECT_FALSE(pigeons.solve());
  EXPECT_GT(pigeons.reduction_count, 0);
  EXPECT_LE(pigeons.reduction_count, 2 * pigeons.conflict_count);
}

/// The solver's sort written out plainly, step by step: partition around a copy of the middle element above
/// 15 elements, a selection sort in which the first of equal smallest ones wins below.
template <class T, class Less>
void sortPlainly(T* array, int size, Less lt) {
  while (size > 15) {
    const T pivot = array[size / 2];
    int i = -1;
    int j = size;
    while (true) {
      do ++i;
      while (lt(array[i], pivot));
      do --j;
      while (lt(pivot, array[j]));
      if (i >= j) break;
      std::swap(array[i], array[j]);
    }
    sortPlainly(array, i, lt);
    array += i;
    size -= i;
  }
  for (int i = 0; i + 1 < size; ++i) {
    int smallest = i;
    for (int k = i + 1; k < size; ++k) {
      if (lt(array[k], array[smallest])) smallest = k;
    }
    std::swap(array[i], array[smallest]);
  }
}

/// What `reduceDB` sorts by: longer clauses before two-literal ones, and among them the less active first.
/// Few activities and many two-literal clauses make many ties, whose order decides which clauses survive.
struct LearntStandIn {
  int size;
  float activity;
  int id;
};

TEST(Sort, BreaksTiesInReduceDBOrderAsItsPartDoes) {
  const auto reduceDB_lt = [](const LearntStandIn& x, const LearntStandIn& y) {
    return x.size > 2 && (y.size == 2 || x.activity < y.activity);
  };
  std::mt19937 random(2);
  for (const int size : {0, 1, 2, 15, 16, 17, 31, 100, 1000}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<LearntStandIn> clauses(size);
      for (int i = 0; i < size; ++i) {
        clauses[i] = {random() % 3 == 0 ? 2 : 3 + static_cast<int>(random() % 5),
                      static_cast<float>(random() % (1 + round % 6)), i};
      }
      std::vector<LearntStandIn> expected = clauses;
      sortPlainly(expected.data(), size, reduceDB_lt);
      sort(clauses.data(), size, reduceDB_lt);
      ASSERT_TRUE(std::ranges::is_sorted(clauses, reduceDB_lt));
      std::vector<int> ids;
      std::vector<int> expected_ids;
      for (int i = 0; i < size; ++i) {
        ids.push_back(clauses[i].id);
        expected_ids.push_back(expected[i].id);
      }
      ASSERT_EQ(ids, expected_ids) << size << " clauses, round " << round;
    }
  }
}

TEST(Heap, GivesTheGreatestKeyFirstThroughIncreasesScalingAndFilters) {
  std::mt19937 random(4);
  for (int round = 0; round < 30; ++round) {
    const int count = 1 + static_cast<int>(random() % 200);
    Heap heap;
    // Distinct keys, so that the order is the keys' alone.
    std::vector<double> keys(count);
    std::iota(keys.begin(), keys.end(), 0.5);
    std::ranges::shuffle(keys, random);
    for (int n = 0; n < count; ++n) heap.insert(n, keys[n]);
    // Halfway, every other round scales all keys down, as the solver does its activities, and then goes
    // on with increases of the new size.
    double unit = 1;
    for (int step = 1; step <= count; ++step) {
      if (round % 2 == 0 && step == count / 2) {
        heap.scale(1e-100);
        for (double& key : keys) key *= 1e-100;
        unit = 1e-100;
      }
      const int n = static_cast<int>(random() % count);
      keys[n] += (static_cast<double>(random() % count) + step * 1e-6) * unit;
      heap.increase(n, keys[n]);
    }
    heap.filter([&](int n) { return n % 3 != 0; });
    std::vector<int> expected;
    for (int n = 0; n < count; ++n) {
      if (n % 3 != 0) expected.push_back(n);
    }
    std::ranges::sort(expected, [&](int a, int b) { return keys[a] > keys[b]; });
    std::vector<int> popped;
    while (!heap.empty()) popped.push_back(heap.removeFirst());
    ASSERT_EQ(popped, expected) << "round " << round;
    for (int n = 0; n < count; ++n) ASSERT_FALSE(heap.inHeap(n));
  }
}

/// Pushes, pops and tests at random, holding every answer against `expected`.
void expectSoundPrefixAnswers(const Formula& formula, std::mt19937& random, int steps,
                              const std::function<bool(const vec<Lit>&)>& expected) {
  PrefixSolver solver([&](Solver& empty) { formula.loadInto(empty); });
  const std::vector<bool> possible = solver.possiblyTrue();
  for (int var = 0; var < formula.variables; ++var) ASSERT_EQ(possible[var], expected({Lit(var)}));
  vec<Lit> prefix;
  for (int step = 0; step < steps; ++step) {
    const Lit literal = randomLiteral(random, formula.variables);
    for (const Lit asked : {literal, ~literal}) {
      if (random() % 4 == 0) continue;
      prefix.push(asked);
      ASSERT_EQ(solver.allows(asked), expected(prefix));
      prefix.pop();
    }
    if (prefix.size() < 6 && random() % 3 != 0) {
      prefix.push(literal);
      solver.push(literal);
    }
    for (; !prefix.empty() && random() % 5 < 2; prefix.pop()) solver.pop();
  }
}

/// Ties variables in pairs x | y, -x | -y, which the solver inside merges; some ties close a cycle, and some
/// of those a contradictory one.
void tieVariables(Formula& formula, std::mt19937& random, int ties) {
  for (int i = 0; i < ties; ++i) {
    const int x = 1 + static_cast<int>(random() % formula.variables);
    const int y = 1 + static_cast<int>(random() % formula.variables);
    const int sign = random() % 2 == 0 ? 1 : -1;
    formula.clauses.push_back({x, sign * y});
    formula.clauses.push_back({-x, -sign * y});
  }
}

TEST(PrefixSolver, AgreesWithEnumeration) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    Formula formula = randomFormula(random, 11, 5 + round % 45, round % 7 == 0 ? 1 : 2 + round % 2, 4);
    if (round % 3 != 0) tieVariables(formula, random, round % 3 == 1 ? 3 : 6);
    const Models models = formula.models();
    expectSoundPrefixAnswers(formula, random, 100,
                             [&](const vec<Lit>& all) { return someModelHas(models, all); });
  }
}

TEST(PrefixSolver, AgreesWithTheOrdinarySearchWhereRepairsRunOut) {
  std::mt19937 random(4);
  for (int round = 0; round < 4; ++round) {
    const Formula formula = randomFormula(random, 100, 390, 3, 3);
    Solver plain;
    formula.loadInto(plain);
    expectSoundPrefixAnswers(formula, random, 150, [&](const vec<Lit>& all) { return plain.solve(all); });
  }
}

/// Each variable v as the two variables of its values, 2v - 1 for false and 2v for true, exactly one of them
/// true; each clause forbids the values that falsify it.
Formula byValues(const Formula& formula) {
  Formula encoded{2 * formula.variables, {}};
  for (const std::vector<int>& clause : formula.clauses) {
    std::vector<int>& forbidding = encoded.clauses.emplace_back();
    for (const int number : clause) forbidding.push_back(number > 0 ? 1 - 2 * number : 2 * number);
  }
  for (int var = 1; var <= formula.variables; ++var) {
    encoded.clauses.push_back({2 * var - 1, 2 * var});
    encoded.clauses.push_back({1 - 2 * var, -2 * var});
  }
  return encoded;
}

/// A guard of either sign in every clause of a pigeon-hole core: one value of it opens the core, which no
/// search refutes in time. The merged variable of the guard's values must be turned away from it at first.
TEST(PrefixSolver, FindsTheFirstModelBesideAGuardedCore) {
  for (const int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    Formula formula = pigeonFormula(12);
    ++formula.variables;
    for (std::vector<int>& clause : formula.clauses) clause.push_back(sign * formula.variables);
    const Formula encoded = byValues(formula);
    PrefixSolver solver([&](Solver& empty) { encoded.loadInto(empty); }, Deadline::in(20));
    EXPECT_FALSE(solver.interrupted());
    const Lit opening(2 * formula.variables - (sign > 0 ? 2 : 1));
    EXPECT_EQ(solver.test(~opening, 0), l_True);
  }
}

/// Past its deadline, domain reduction starts no test, and leaves what it has not decided possible, but for
/// what the facts refute. Variable 0 opens a core that a search refutes within a few steps, before it would
/// look at the clock, and that the first model steers clear of; variable 3 is false by a fact.
TEST(PrefixSolver, StartsNoTestPastTheDeadline) {
  const Formula formula{4, {{-1, 2, 3}, {-1, 2, -3}, {-1, -2, 3}, {-1, -2, -3}, {-4}}};
  for (const double seconds : {60.0, 0.2}) {
    SCOPED_TRACE(seconds);
    const Deadline deadline = Deadline::in(seconds);
    PrefixSolver solver([&](Solver& empty) { formula.loadInto(empty); }, deadline);
    ASSERT_FALSE(solver.interrupted());
    if (seconds < 1) {
      while (!deadline.passed()) {
      }
    }
    EXPECT_EQ(solver.possiblyTrue(), (std::vector<bool>{seconds < 1, true, true, false}));
  }
}

/// Mostly exactly one literal of each constraint is true, but of some at most one, and of some at least one.
/// Each variable but the last joins two constraints: as itself in both, negated in both, or itself in one
/// and negated in the other; the last is in no clause. With `extra` clauses of random literals added, the
/// formula is no longer of that form, or still is by chance.
Formula exactlyOneFormula(std::mt19937& random, int constraints, int variables, int extra) {
  std::vector<std::vector<int>> members(constraints);
  for (int var = 1; var <= variables; ++var) {
    const int first = static_cast<int>(random() % constraints);
    const int second = (first + 1 + static_cast<int>(random() % (constraints - 1))) % constraints;
    const int kind = static_cast<int>(random() % 3);
    members[first].push_back(kind == 1 ? -var : var);
    members[second].push_back(kind == 0 ? var : -var);
  }
  Formula formula{variables + 1, {}};
  for (const std::vector<int>& constraint : members) {
    const int kind = static_cast<int>(random() % 5);
    if (kind == 3 || constraint.empty()) {
      addAtMostOne(formula, constraint);
    } else if (kind == 4) {
      formula.clauses.push_back(constraint);
    } else {
      addExactlyOne(formula, constraint);
    }
  }
  for (int i = 0; i < extra; ++i) {
    std::vector<int>& clause = formula.clauses.emplace_back();
    for (int length = 2 + static_cast<int>(random() % 2); isize(clause) < length;) {
      const int number = 1 + static_cast<int>(random() % variables);
      clause.push_back(random() % 2 == 0 ? number : -number);
    }
  }
  return formula;
}

/// Pigeons that may each sit in some of the holes: at least one hole for each pigeon, or exactly one, and
/// at most one pigeon in each hole, or exactly one.
Formula pigeonsInSomeHoles(std::mt19937& random, int pigeons, int holes, bool some_exactly) {
  Formula formula;
  std::vector<std::vector<int>> in_hole(holes);
  for (int pigeon = 0; pigeon < pigeons; ++pigeon) {
    std::vector<int> choices;
    for (int hole = 0; hole < holes; ++hole) {
      if (random() % 3 == 0) continue;
      choices.push_back(++formula.variables);
      in_hole[hole].push_back(formula.variables);
    }
    if (choices.size() < 2) continue;
    if (some_exactly && random() % 2 == 0) {
      addExactlyOne(formula, choices);
    } else {
      formula.clauses.push_back(choices);
    }
  }
  for (const std::vector<int>& pigeons_there : in_hole) {
    if (some_exactly && pigeons_there.size() >= 2 && random() % 3 == 0) {
      addExactlyOne(formula, pigeons_there);
    } else {
      addAtMostOne(formula, pigeons_there);
    }
  }
  return formula;
}

/// The graphs have odd cycles and parallel edges; constraints of one literal make facts, and those of two
/// are ties that the solver inside merges. Of the pigeons, those that may sit in several holes are taken as
/// sitting in one where only holes that may stay empty are near.
TEST(PrefixSolver, AgreesWithEnumerationOnExactlyOneConstraints) {
  std::mt19937 random(5);
  for (int round = 0; round < 1000; ++round) {
    const int constraints = 3 + round % 8;
    const Formula formula =
        exactlyOneFormula(random, constraints, 6 + round % 9, round % 4 / 2 * (1 + round % 3));
    const Models models = formula.models();
    expectSoundPrefixAnswers(formula, random, 60,
                             [&](const vec<Lit>& all) { return someModelHas(models, all); });
  }
  for (int round = 0; round < 300; ++round) {
    const Formula formula = pigeonsInSomeHoles(random, 2 + round % 4, 2 + round % 3, round % 2 == 1);
    if (formula.variables == 0) continue;
    const Models models = formula.models();
    expectSoundPrefixAnswers(formula, random, 60,
                             [&](const vec<Lit>& all) { return someModelHas(models, all); });
  }
}

/// Formulas near the form of a graph, each with a prefix that a wrong reading of them gets wrong.
TEST(PrefixSolver, ReadsNoMoreIntoTheClausesThanTheySay) {
  const struct {
    Formula formula;
    std::vector<int> prefix;
  } cases[] = {
      // -1 | -2 | 3 holds -1 and -2, but says nothing of 1 and 2.
      {{3, {{-1, -2, 3}, {1, 2}}}, {-1, -2}},
      // Of a clause that one be true, two may be, where each leads to a group that may stay empty.
      {{4, {{1, 2}, {-1, -3}, {-2, -4}}}, {1, 2}},
  };
  for (const auto& [formula, prefix] : cases) {
    PrefixSolver solver([&](Solver& empty) { formula.loadInto(empty); });
    vec<Lit> literals;
    for (const int number : prefix) literals.push(Lit::fromDimacs(number));
    for (int i = 0; i + 1 < literals.size(); ++i) solver.push(literals[i]);
    EXPECT_EQ(solver.allows(literals.last()), someModelHas(formula.models(), literals)) << formula.dimacs();
  }
}

/// Graphs of up to ten vertices with odd cycles and parallel edges. Each vertex is exactly one of its edges,
/// or at most one, so that it may stay uncovered. From a random start, the search meets blossoms.
TEST(ExactlyOneGraph, FindsAMatchingThatCoversTheRestExactlyWhenOneExists) {
  std::mt19937 random(6);
  for (int round = 0; round < 400; ++round) {
    const int vertices = 4 + round % 7;
    const std::uint64_t may_stay = random();
    const auto must_cover = [&](int vertex) { return (may_stay >> vertex) % 3 != 0 || vertex == 0; };
    Formula formula{vertices + static_cast<int>(random() % 5), {}};
    std::vector<std::vector<int>> around(vertices);
    for (int var = 1; var <= formula.variables; ++var) {
      const int first = static_cast<int>(random() % vertices);
      int second = (first + 1 + static_cast<int>(random() % (vertices - 1))) % vertices;
      // Two groups that only exclude would share a literal, which the clauses cannot tell apart.
      if (!must_cover(first) && !must_cover(second)) second = 0;
      around[first].push_back(var);
      around[second].push_back(var);
    }
    bool fits = true;
    for (int vertex = 0; vertex < vertices; ++vertex) {
      if (!must_cover(vertex)) {
        addAtMostOne(formula, around[vertex]);
      } else if (around[vertex].size() >= 2) {
        addExactlyOne(formula, around[vertex]);
      } else {
        fits = false;  // A unit clause, which the graph is not made from.
      }
    }
    if (!fits) continue;
    std::vector<std::vector<Lit>> clauses;
    for (const std::vector<int>& clause : formula.clauses) {
      std::vector<Lit>& literals = clauses.emplace_back();
      for (const int number : clause) literals.push_back(Lit::fromDimacs(number));
    }
    const std::vector<std::span<const Lit>> spans(clauses.begin(), clauses.end());
    std::optional<ExactlyOneGraph> graph = ExactlyOneGraph::of(formula.variables, spans, {});
    ASSERT_TRUE(graph.has_value()) << "round " << round;
    const Models models = formula.models();
    for (int test = 0; test < 8; ++test) {
      vec<Lit> assumed;
      for (int count = static_cast<int>(random() % 4); assumed.size() < count;) {
        assumed.push(randomLiteral(random, formula.variables));
      }
      std::uint64_t negative = random();  // The hint: one bit per variable, set where it is false.
      std::vector<Lit> changes;
      const bool extends =
          graph->extends({assumed.data(), static_cast<std::size_t>(assumed.size())}, {&negative, 1}, changes);
      ASSERT_EQ(extends, someModelHas(models, assumed)) << "round " << round;
      if (!extends) continue;
      for (const Lit change : changes) negative ^= std::uint64_t{1} << change.var();
      for (int var = 0; var < formula.variables; ++var) assumed.push(Lit(var, (negative >> var & 1) != 0));
      ASSERT_TRUE(someModelHas(models, assumed)) << "round " << round;
    }
  }
}

/// Eleven pigeons in ten holes, which no search refutes in time; and ten, each of which may sit in any hole.
TEST(PrefixSolver, DecidesPigeonHolesByMatching) {
  const Formula crowded = byValues(pigeonFormula(10));
  PrefixSolver refuted([&](Solver& empty) { crowded.loadInto(empty); }, Deadline::in(20));
  EXPECT_FALSE(refuted.interrupted());
  EXPECT_FALSE(refuted.isSatisfiable());

  Formula fitting{100, {}};
  for (int pigeon = 0; pigeon < 10; ++pigeon) {
    std::vector<int>& holes = fitting.clauses.emplace_back();
    for (int hole = 1; hole <= 10; ++hole) holes.push_back(10 * pigeon + hole);
  }
  for (int hole = 1; hole <= 10; ++hole) {
    std::vector<int> pigeons;
    for (int pigeon = 0; pigeon < 10; ++pigeon) pigeons.push_back(10 * pigeon + hole);
    addAtMostOne(fitting, pigeons);
  }
  const Formula encoded = byValues(fitting);
  PrefixSolver solver([&](Solver& empty) { encoded.loadInto(empty); }, Deadline::in(20));
  const std::vector<bool> possible = solver.possiblyTrue();
  EXPECT_FALSE(solver.interrupted());
  EXPECT_TRUE(std::ranges::all_of(possible, std::identity()));
}

/// A board without two opposite corners has two cells of one colour fewer than of the other, so no tiling;
/// refuting that takes resolution exponentially long. On the whole board every domino lies in some tiling.
TEST(PrefixSolver, DecidesTilingsByMatchingWhereResolutionCannot) {
  const int side = 16;
  const Formula mutilated = byValues(dominoFormula(side, side, {{0, 0}, {side - 1, side - 1}}));
  PrefixSolver refuted([&](Solver& empty) { mutilated.loadInto(empty); }, Deadline::in(20));
  EXPECT_FALSE(refuted.interrupted());
  EXPECT_FALSE(refuted.isSatisfiable());

  const Formula whole = byValues(dominoFormula(side, side, {}));
  PrefixSolver solver([&](Solver& empty) { whole.loadInto(empty); }, Deadline::in(20));
  const std::vector<bool> possible = solver.possiblyTrue();
  EXPECT_FALSE(solver.interrupted());
  EXPECT_TRUE(std::ranges::all_of(possible, std::identity()));
}

void writeCompressed(const std::string& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "wb");
  gzwrite(file, text.data(), text.size());
  gzclose(file);
}

TEST(Dimacs, ReadsPlainAndCompressedFilesAcrossBlocks) {
  const ScratchFolder scratch;
  const std::string text = "p cnf 2 9\n+1 -2 0\nc" + std::string(1 << 20, 'x') + "\n2 0 -5 -1 0\nc end";
  writeFile("plain", text);
  writeCompressed("compressed", text);
  for (const char* path : {"plain", "compressed"}) {
    Solver solver;
    loadDimacs(path, solver);
    ASSERT_TRUE(solver.solve());
    EXPECT_EQ(solver.model, (vec<lbool>{l_True, l_True, l_False, l_False, l_False}));
    EXPECT_FALSE(solver.solve({Lit(4)}));
  }
}

TEST(Dimacs, NeverTakesAFailureForTheEndOfTheFormula) {
  const ScratchFolder scratch;
  writeCompressed("whole", pigeonFormula(9).dimacs());
  const std::string compressed = readFile("whole");
  const std::pair<std::string, std::string> cases[] = {
      {"p dnf 1 1\n", "d"},     {"1 x 0\n", "x"},
      {"1 2", "\xff"},          {"1 0\n\xff\n-1 0\n", "\xff"},
      {"21474836479 0\n", "9"}, {compressed.substr(0, compressed.size() - 4), "\xff"},
  };
  Solver solver;
  for (const auto& [text, character] : cases) {
    writeFile("bad", text);
    // What was written before the error comes before it.
    EXPECT_EXIT((mergeOutputIntoErrors(), std::cout << "pending", loadDimacs("bad", solver)),
                testing::ExitedWithCode(3),
                testing::EndsWith("pendingPARSE ERROR! Unexpected char: " + character + '\n'));
  }
  EXPECT_EXIT(loadDimacs("absent", solver), testing::ExitedWithCode(3), "absent.*PARSE ERROR!");
}

/// Variables come as the clauses name them, as many as memory could hold.
TEST(Dimacs, TakesWhatTheClausesNameAndNothingThatMemoryCannotHold) {
  const ScratchFolder scratch;
  writeFile("wide", "p cnf 300000 1\nc\n300000 0\n-1 -299999 0\n");
  Solver solver;
  loadDimacs("wide", solver);
  EXPECT_EQ(solver.variableCount(), 300000);
  ASSERT_TRUE(solver.solve({Lit(0)}));
  EXPECT_TRUE(solver.model[299999] == l_True && solver.model[299998] == l_False);

  for (const std::string count : {"1000000000", "2147483647"}) {
    writeFile("huge", "p cnf 1 2\n1 0\n-" + count + " 2 0\n");
    EXPECT_EXIT((limitAddressSpace(std::size_t{1} << 30), loadDimacs("huge", solver)),
                testing::ExitedWithCode(3),
                testing::ContainsRegex("^Error: the formula names " + count +
                                       " variables, more than memory can hold\n$"));
  }
}

}  // namespace
}  // namespace skeinwalk
