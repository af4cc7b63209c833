#include <sstream>

#include "support/Check.h"
#include "support/ChildProcess.h"
#include "support/OutputFile.h"
#include "support/TokenReader.h"
#include "testing/Fixtures.h"

namespace skeinwalk {
namespace {

TokenReader readerOf(const std::string& text) {
  std::istringstream in(text);
  return {in, "text"};
}

TEST(Check, NamesFileAndConditionInEveryBuild) {
  EXPECT_DEATH(ensure(false, "sky is blue"), "SupportTest.cpp:[0-9]+: check failed: sky is blue");
}

TEST(TokenReader, ReadsNumbersAroundCommentsOfAnyLength) {
  TokenReader reader = readerOf("c" + std::string(100000, 'x') + "\r\n c\n+7\t-2 .5 1e-999 -3.E2 0.25done");
  reader.skipComments('c');
  EXPECT_EQ(reader.readCount("a count"), 7);
  EXPECT_EQ(reader.readInt("a number", -2, 2), -2);
  for (const double number : {0.5, 0.0, -300.0}) EXPECT_EQ(reader.readDouble("a number"), number);
  EXPECT_EQ(reader.readLastDouble("a number"), 0.25);
}

TEST(TokenReader, RefusesWithFileLineAndExpectation) {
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
  full << "lost";
  EXPECT_REFUSED(full.finish(), "/dev/full: cannot write the file");
}

TEST(ChildProcess, PassesArgumentsUntouchedAndReportsFailure) {
  const ScratchFolder scratch;
  EXPECT_TRUE(runProgram({"echo", "a; b $HOME"}, "output"));
  EXPECT_EQ(readFile("output"), "a; b $HOME\n");
  EXPECT_FALSE(runProgram({"false"}, "output"));
  EXPECT_FALSE(runProgram({"./absent"}, "output"));
}

}  // namespace
}  // namespace skeinwalk
