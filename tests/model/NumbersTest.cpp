#include <cstring>
#include <sstream>

#include "model/MarginalSums.h"
#include "model/MyRandom.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

TEST(Double, KeepsZeroAndTinyApart) {
  EXPECT_EQ(Double::kFloor, std::ldexp(4392081922311797818.0L, -16445));
  const Double zero;
  const Double floor(0);
  for (const Double& tiny :
       {floor, Double(-1), floor * floor, floor / Double(4), LogDouble::fromLog(-1e6).toDouble()}) {
    EXPECT_FALSE(tiny.isZero());
    EXPECT_EQ(tiny.value, Double::kFloor);
  }
  for (const Double& none :
       {zero + zero, zero * floor, floor / zero, zero / floor, LogDouble(zero).toDouble()}) {
    EXPECT_TRUE(none.isZero());
  }
  std::ostringstream out;
  out << zero << ' ' << Double(0.25) << ' ' << 2.0;
  EXPECT_EQ(out.str(), "0.0 0.250000 2.000000");
}

TEST(LogDouble, SumsAndPrintsBeyondEveryRange) {
  LogSum sum;
  EXPECT_TRUE(sum.total().isZero());
  const LogDouble tiny = LogDouble::fromLog(-20000 * std::log(10.0L));
  for (const long double term : {1.0L, 0.0L, 4.0L, 2.5L}) sum.add(tiny * LogDouble::of(term));
  std::ostringstream out;
  out << sum.mean(3) << ' ' << LogDouble::of(3) / tiny << ' ' << LogDouble::of(0.5) << ' '
      << LogDouble::zero();
  EXPECT_EQ(out.str(), "2.5e-20000 3e+20000 0.5 0");
}

TEST(ModelFactor, UsesItsScaleOnlyBeyondTheRangeOfDouble) {
  for (const long double constant : {1e-1000L, 1e1000L}) {
    GM gm;
    for (int i = 0; i < 4; ++i) gm.foldConstant(Double(constant));
    EXPECT_EQ(gm.log_scale, 0);
    for (int i = 0; i < 16; ++i) gm.foldConstant(Double(constant));
    gm.foldConstant(LogDouble::fromLog(20 * std::log(constant)));
    EXPECT_NEAR(gm.logFactor().log10(), 40 * std::log10(constant), 1e-9);
    gm.foldConstant(Double());
    EXPECT_TRUE(gm.logFactor().isZero());
  }
}

TEST(MarginalSums, FollowTheLargestWeight) {
  GM gm;
  Variable* x = gm.addVariable(3);
  MarginalSums sums(gm.variables);
  const std::pair<int, long double> samples[] = {
      {0, -90000}, {1, -30000}, {2, -30000 + std::log(3.0L)}, {0, -50000}};
  for (const auto& [value, log_weight] : samples) {
    x->assign(value);
    sums.add(LogDouble::fromLog(log_weight));
  }
  expectNear(probabilitiesOf(sums.tables()), {{0, 0.25, 0.75}}, 1e-12);
}

TEST(CRandomMersenne, IsTheStandardTwisterLessItsFirstOutputs) {
  std::mt19937 reference(1000);
  reference.discard(37);
  myRandom random;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(random.gen.Random(), reference() / 4294967296.0);
  EXPECT_EQ(random.gen.IRandomX(7, 7), 7);
  EXPECT_EQ(random.gen.IRandomX(5, 4), INT_MIN);
  EXPECT_EQ(random.gen.IRandomX(INT_MIN, INT_MAX), static_cast<std::int64_t>(reference()) + INT_MIN);
  EXPECT_EQ(random.gen.IRandomX(10, 12), 10 + static_cast<int>(reference() * 3 >> 32));
  EXPECT_EQ(random.gen.IRandom(10, 19), 10 + static_cast<int>(reference() * 10 >> 32));
}

TEST(CRandomMersenne, SeedsByArrayAsPublished) {
  // The published sequence for this key begins 1067595299, 955945823; the first of them is discarded.
  const int key[] = {0x123, 0x234, 0x345, 0x456};
  CRandomMersenne generator(1);
  generator.RandomInitByArray(key, 4);
  EXPECT_EQ(generator.BRandom(), 955945823U);
}

TEST(GenerateSample, FollowsTheTableAndNeverDrawsAZero) {
  myRandom random;
  std::vector<Double> table{Double(), Double(1), Double(), Double(3), Double()};
  std::vector<double> shares(table.size());
  for (int i = 0; i < 20000; ++i) shares[generateSample(table, random, true)] += 1.0 / 20000;
  expectNear({shares}, {{0, 0.25, 0, 0.75, 0}}, 0.01);

  std::vector<Double> short_of_one{Double(1e-30), Double(1e-30), Double()};
  EXPECT_EQ(generateSample(short_of_one, random, false), 1);
  std::vector<Double> zeros(2);
  EXPECT_EQ(generateSample(zeros, random, true), -1);
  EXPECT_REFUSED((mergeOutputIntoErrors(), FatalError("oh")), "\noh\n\n");
}

}  // namespace
}  // namespace skeinwalk
