/*
 * Checks the clause container, from DIMACS text through sorting and deletion back to text,
 * together with the clause, variable set and random generator beneath it. Text goes in through
 * `read` and comes out through `written`, so most expectations on an instance are plain strings.
 * The random formulas are replayed word by word on a standard engine brought to the same state,
 * which makes any extra or missing draw show.
 */
#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "sat/SATInstance.h"
#include "sat/dpll/Debug.h"
#include "sat/dpll/Random.h"
#include "testing/Fixtures.h"
#include "testing/Formulas.h"

namespace skeinwalk {
namespace {

using testing::HasSubstr;

constexpr const char* kNote = "c NOTE: The following clauses are derived (non-essential):\n";

bool read(SATInstance& instance, const std::string& text) {
  std::istringstream in(text);
  return instance.bReadDimacs(in);
}

std::string written(const SATInstance& instance) {
  std::ostringstream out;
  instance.vOutputDimacs(out);
  return out.str();
}

TEST(SATInstance, ReadsSortsAndWritesDimacs) {
  SATInstance instance;
  // Covers a comment line of 9000 characters, a bare `c` between clauses, a clause that is true
  // under every assignment and a repeated literal.
  const std::string text = "c" + std::string(9000, 'x') + "\np cnf 3 3\n3 -1 2 0\nc\n1 -1 0\n2 2 0\n";
  EXPECT_EQ(outputOf([&] { EXPECT_TRUE(read(instance, text)); }).out, "c Reading instance.....done.\n");
  // A positive literal's word is its variable's index from 0, so 1 prints as 2. The literals are
  // given out of order and come out sorted.
  instance.vAddClause(std::make_unique<RClause>(std::vector{1, RClause::iWord(0, true)}, RClause::DERIVED));
  // The tautology is dropped and 2 2 shrinks to 2. The header's count of 3 includes the derived
  // clause, which is written after the note.
  EXPECT_EQ(written(instance), std::string("p cnf 3 3\n-1 2 3  0\n2  0\n") + kNote + "-1 2  0\n");

  instance.vSortClausesByLength();
  // The lengths 3, 1, 2 are now 1, 2, 3, so index 1 is the derived clause. The note is written
  // even with nothing after it.
  instance.pClause(1)->vFlagAsDeleted();
  instance.vDestroyDeletedClauses();
  EXPECT_EQ(written(instance), std::string("p cnf 3 2\n2  0\n-1 2 3  0\n") + kNote);
}

TEST(SATInstance, ReportsBadDimacs) {
  // The count of 2000000000 must fail for want of clauses, not of memory. The number -2147483648
  // has no positive counterpart in an int, so its size cannot be checked by plain negation.
  const std::pair<const char*, const char*> cases[] = {
      {"", "File not in DIMACS format?"},
      {"p cnf 3 1\n1 x 0", "File not in DIMACS format?"},
      {"p cnf -3 1\n", "File not in DIMACS format?"},
      {"p cnf 3 2000000000\n1 0 2", "Unexpected end of file."},
      {"p cnf 3 1\n-4 0", "some variable is numbered larger than the maximum."},
      {"p cnf 3 1\n-2147483648 0", "some variable is numbered larger than the maximum."},
      {"p cnf 3 1\n0", "encountered a 0 length clause \n\n"},
  };
  for (const auto& bad : cases) {
    SATInstance instance;
    EXPECT_THAT(outputOf([&] { EXPECT_FALSE(read(instance, bad.first)); }).out,
                HasSubstr(std::string("\nError: ") + bad.second));
  }
}

/// Memory goes with what the clauses hold, whatever the header says.
TEST(SATInstance, ReadsAHeaderThatNamesFarMoreVariablesThanTheClausesUse) {
  const std::pair<std::string, std::string> cases[] = {
      {"p cnf 300000 1\n1 0", "p cnf 300000 1\n1  0\n"},
      {"p cnf 300000 2\n-300000 0\n2 -1 299999 -1 0", "p cnf 300000 2\n-300000  0\n-1 2 299999  0\n"},
      {"p cnf 2000000000 1\n-2000000000 7 0", "p cnf 2000000000 1\n7 -2000000000  0\n"},
  };
  for (const auto& [text, expected] : cases) {
    // The limit of 64 MiB binds only the child process that the exit test runs. The result goes to
    // the error stream because that is what the matcher reads.
    EXPECT_EXIT(
        {
          limitAddressSpace(64 << 20);
          SATInstance instance;
          if (!read(instance, text)) std::exit(1);
          std::cerr << written(instance);
          std::exit(0);
        },
        testing::ExitedWithCode(0), HasSubstr(expected + kNote));
  }
}

TEST(RClause, CountsBeyondSixteenBits) {
  // A 16-bit counter would hold 70000 as 4464.
  RClause clause(indicesBelow(70000), RClause::ESSENTIAL);
  EXPECT_EQ(clause.iReduce(), 69999);
  EXPECT_EQ(clause.iExpand(), 70000);
  EXPECT_CHECK_FAILS(clause.iExpand(), "_iUnlabeledCount <= _iVariableCount");
}

TEST(VariableSet, FillsAGapWithTheLastId) {
  VariableSet set(9);
  // The second 4 is ignored, which leaves 4 8 1 6. Removing 8 moves the last id, 6, into its
  // place: 4 6 1. Order is therefore not kept across removals.
  for (const int id : {4, 8, 4, 1, 6}) set.vAddVariable(id);
  set.vRemoveVariable(8);
  set.vRemoveVariableCheck(8);
  EXPECT_EQ(outputOf([&] { set.vOutput(); }).out, "4 6 1 \n");
  set.vRemoveVariable(6);
  EXPECT_THAT(std::vector(set.begin(), set.end()), testing::ElementsAre(4, 1));
  EXPECT_CHECK_FAILS(set.vRemoveVariable(6), "bHasVariable(eID_)");
}

/// The standard engine, put into the state that `sgenrand` describes.
std::mt19937 referenceGenerator(std::uint32_t word) {
  std::stringstream state;
  // Each word is the previous one times 69069, modulo 2^32. The closing 624 places the engine past
  // its last word, so the first draw generates a new block.
  for (int i = 0; i < 624; ++i, word *= 69069U) state << word << ' ';
  state << 624;
  std::mt19937 reference;
  state >> reference;
  return reference;
}

TEST(Genrand, IsTheStandardTwisterUnderItsOwnSeeding) {
  Random::vInitRandom(77);
  std::mt19937 reference = referenceGenerator(77);
  // Long enough to pass through several blocks of 624 words.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(genrand(), reference());
  // Seed 0 would make every word of the state zero, and the generator would then yield nothing but
  // zeros.
  EXPECT_CHECK_FAILS(Random::vInitRandom(0), "iSeed_ > 0");
}

TEST(SATInstance, MakesRandomClausesOfThreeDistinctVariables) {
  SATInstance instance;
  instance.vMakeRandom_3SAT(3, 50);
  ASSERT_EQ(instance.iClauseCount(), 50);
  for (const auto& clause : instance) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(clause->eConstrainedVariable(i), i);
  }
  // With two variables, drawing until three differ would never end.
  EXPECT_REFUSED(instance.vMakeRandom_3SAT(2, 1), "at least three variables");
}

/// Each variable is drawn until it differs from those before it, then each sign from one more word.
TEST(SATInstance, DrawsRandomClausesByTheRule) {
  for (const int variables : {4, 5, 17, 1000}) {
    SCOPED_TRACE(variables);
    Random::vInitRandom(variables);
    std::mt19937 reference = referenceGenerator(variables);
    SATInstance instance;
    instance.vMakeRandom_3SAT(variables, 300);
    EXPECT_EQ(instance.iNumVariables(), variables);
    ASSERT_EQ(instance.iClauseCount(), 300);
    for (const auto& clause : instance) {
      std::vector<int> drawn;
      while (drawn.size() < 3) {
        const int var = static_cast<int>(reference() % variables);
        // A repeated variable still uses up a word, so the reference must draw again just as the
        // generator does.
        if (!contains(drawn, var)) drawn.push_back(var);
      }
      std::vector<std::pair<int, bool>> expected;
      for (const int var : drawn) expected.emplace_back(var, (reference() & 1) != 0);
      // Sorted only after the signs are drawn, since signs follow the order of drawing while the
      // clause keeps its literals by variable.
      std::ranges::sort(expected);
      std::vector<std::pair<int, bool>> made;
      for (int i = 0; i < clause->iVariableCount(); ++i) {
        made.emplace_back(clause->eConstrainedVariable(i), clause->bIsNegated(i));
      }
      ASSERT_EQ(made, expected);
      EXPECT_TRUE(clause->eType() == RClause::ESSENTIAL && clause->iUnlabeledCount() == 3 &&
                  clause->iPermaCount() == 3 && !clause->bIsSatisfied());
    }
  }
}

TEST(Debug, ReportsOnStandardOutput) {
  EXPECT_REFUSED((mergeOutputIntoErrors(), Debug::vErrorReport("oh")), "Fatal error: oh\n");
}

}  // namespace
}  // namespace skeinwalk
