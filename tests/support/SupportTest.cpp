/*
 * Checks the support classes at the edges of what they accept: number tokens, files that can't be
 * opened or written, child processes and bit counters. Refusals are compared by their full
 * message, so the wording, the file name and the line number are part of what is fixed here. The
 * bit counters are compared with a plain count, bit by bit, over random rows.
 */
#include <random>
#include <sstream>

#include "support/BitCounts.h"
#include "support/Check.h"
#include "support/ChildProcess.h"
#include "support/OutputFile.h"
#include "support/TokenReader.h"
#include "testing/Fixtures.h"

namespace skeinwalk {
namespace {

TokenReader readerOf(const std::string& text) {
  // The stream is gone once this returns, so the reader must take in the text while it is
  // constructed.
  std::istringstream in(text);
  return {in, "text"};
}

TEST(Check, NamesFileAndConditionInEveryBuild) {
  // The expected place is in this file, so a failed check has to report its caller.
  EXPECT_DEATH(ensure(false, "sky is blue"), "SupportTest.cpp:[0-9]+: check failed: sky is blue");
}

TEST(TokenReader, ReadsNumbersAroundCommentsOfAnyLength) {
  // The text covers a carriage return, an indented comment, an explicit plus sign and numbers
  // without digits on one side of the point. 1e-999 is too small for a double and reads as 0.
  TokenReader reader = readerOf("c" + std::string(100000, 'x') + "\r\n c\n+7\t-2 .5 1e-999 -3.E2 0.25done");
  reader.skipComments('c');
  EXPECT_EQ(reader.readCount("a count"), 7);
  EXPECT_EQ(reader.readInt("a number", -2, 2), -2);
  for (const double number : {0.5, 0.0, -300.0}) EXPECT_EQ(reader.readDouble("a number"), number);
  // Letters follow the number directly, which the last number of a text may have.
  EXPECT_EQ(reader.readLastDouble("a number"), 0.25);
}

TEST(TokenReader, RefusesWithFileLineAndExpectation) {
  // The last token is one more than the largest int.
  for (const std::string token : {"x", "1.5", "1-2", "+-1", "-1", "2147483648"}) {
    EXPECT_REFUSED(readerOf("\n\n" + token).readCount("a count"),
                   "text:3: expected a count (0 to 2147483647), found \"" + token + '"');
  }
  for (const std::string token : {"nan", "inf", "1e999", "1e", ".", "0x10", "0,5"}) {
    EXPECT_REFUSED(readerOf(token).readDouble("a weight"),
                   "text:1: expected a weight, found \"" + token + '"');
  }
  EXPECT_REFUSED(readerOf("\n\n").readWord("a word"), "text:2: expected a word, found the end of the file");
  EXPECT_REFUSED(TokenReader::open("/no/such/file"), "/no/such/file:1: expected a file that can be read");
  EXPECT_FALSE(TokenReader::tryOpen("/"));
}

TEST(OutputFile, ReportsEveryLostWrite) {
  EXPECT_REFUSED(OutputFile("/no/such/file"), "/no/such/file: cannot create the file");
  OutputFile full("/dev/full");
  // On Linux this device opens normally but refuses the data, so the loss shows when finish() is
  // called.
  full << "lost";
  EXPECT_REFUSED(full.finish(), "/dev/full: cannot write the file");
}

TEST(ChildProcess, PassesArgumentsUntouchedAndReportsFailure) {
  const ScratchFolder scratch;
  // The semicolon, the space and $HOME arrive as one argument, which shows that no shell
  // interprets them. A program that fails and one that can't be started both give false.
  EXPECT_TRUE(runProgram({"echo", "a; b $HOME"}, "output"));
  EXPECT_EQ(readFile("output"), "a; b $HOME\n");
  EXPECT_FALSE(runProgram({"false"}, "output"));
  EXPECT_FALSE(runProgram({"./absent"}, "output"));
}

TEST(BitCounts, CountsTheRowsThatHoldEachInt) {
  // Lengths around a block of 8 words, and numbers of rows around a tree of 16.
  for (const std::size_t words : {1U, 8U, 11U}) {
    for (const std::size_t count : {0U, 1U, 16U, 37U}) {
      SCOPED_TRACE(testing::Message() << words << " words, " << count << " rows");
      std::mt19937_64 random(words * 100 + count);
      const auto rowOf = [&] {
        std::vector<std::uint64_t> row(words);
        for (std::uint64_t& word : row) word = random();
        return row;
      };
      const std::vector<std::uint64_t> mask = rowOf();
      std::vector<std::vector<std::uint64_t>> rows;
      std::vector<const std::uint64_t*> pointers;
      for (std::size_t r = 0; r < count; ++r) rows.push_back(rowOf());
      for (const std::vector<std::uint64_t>& row : rows) pointers.push_back(row.data());
      std::vector<std::uint64_t> expected(64 * words);
      const auto holds = [](const std::vector<std::uint64_t>& row, std::size_t n) {
        // The shift binds before the `&`, so int 70 is bit 6 of word 1.
        return (row[n / 64] >> n % 64 & 1) != 0;
      };
      for (std::size_t n = 0; n < expected.size(); ++n) {
        for (const std::vector<std::uint64_t>& row : rows) {
          // An int counts for a row only if the mask holds it too.
          expected[n] += holds(mask, n) && holds(row, n) ? 3 : 0;
        }
      }

      // Twice the rows, and the sum added to itself: three times each count.
      BitCounts counts(words, 3 * count);
      counts.addRows(mask.data(), pointers);
      BitCounts twice(words, 2 * count);
      twice.addRows(mask.data(), pointers);
      twice.addRows(mask.data(), pointers);
      counts.add(twice);
      // Ints that forEachCount passes over stay 0 here, as expected of those no row holds.
      std::vector<std::uint64_t> found(64 * words);
      counts.forEachCount([&](int n, std::uint64_t times) { found.at(n) = times; });
      EXPECT_EQ(found, expected);
      std::uint64_t total = 0;
      for (const std::uint64_t times : expected) total += times;
      // With popcount each int adds its own count, so the result is the sum of all counts.
      EXPECT_EQ(counts.weighed([](std::size_t, std::uint64_t bits) { return std::popcount(bits); }), total);
      counts.clear();
      // Counts of zero are not visited, so after clearing any call is a failure.
      counts.forEachCount([](int n, std::uint64_t) { ADD_FAILURE() << n << " is counted after clearing"; });
    }
  }
}

}  // namespace
}  // namespace skeinwalk
