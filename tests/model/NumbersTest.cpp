/*
 * Pins down the numbers under the model: a `Double` that tells a true zero from a value too small
 * to hold, its logarithmic counterpart, and a random generator with the drawing from a table.
 * `Flagged` states the rules of `Double` with an explicit flag, `stepped` runs the same operation
 * on both forms, and `expectSame` compares the results; normalised tables are compared byte by
 * byte through `bytesOf`. Later tests take sums, model factors and marginals far outside the range
 * of long double. The generators start from fixed seeds, so a failing step or round can be
 * repeated.
 */
#include <cstring>
#include <random>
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
  // Zero as a number is not the zero of the type: `Double(0)`, a negative input and a product that
  // underflows are all raised to `kFloor`, so a tiny probability can't turn into an impossibility.
  for (const Double& tiny :
       {floor, Double(-1), floor * floor, floor / Double(4), LogDouble::fromLog(-1e6).toDouble()}) {
    EXPECT_FALSE(tiny.isZero());
    EXPECT_EQ(tiny.value, Double::kFloor);
  }
  // A true zero absorbs products and quotients, and dividing by it gives zero again rather than
  // infinity.
  for (const Double& none :
       {zero + zero, zero * floor, floor / zero, zero / floor, LogDouble(zero).toDouble()}) {
    EXPECT_TRUE(none.isZero());
  }
  std::ostringstream out;
  // The bare 2.0 comes out with six decimals because printing a `Double` leaves the stream in
  // fixed notation.
  out << zero << ' ' << Double(0.25) << ' ' << 2.0;
  EXPECT_EQ(out.str(), "0.0 0.250000 2.000000");
}

/// The rules of `Double` as they read, with a flag beside the value: the oracle for the form without one.
struct Flagged {
  bool zero = true;
  long double value = 0;

  Flagged() = default;
  // The argument order matters for NaN: `std::max` returns its first argument when the comparison
  // is false, so NaN passes through instead of becoming the floor.
  explicit Flagged(long double number) : zero(false), value(std::max(number, Double::kFloor)) {}
  bool isZero() const { return zero; }

  Flagged operator+(const Flagged& b) const {
    // The operand that isn't zero is returned as it stands, without the floor, so a value that
    // `divideBy` has pushed below the floor survives an addition to zero.
    if (zero || b.zero) return zero ? b : *this;
    return Flagged(value + b.value);
  }
  Flagged& operator*=(const Flagged& b) {
    return *this = zero || b.zero ? Flagged() : Flagged(value * b.value);
  }
  Flagged operator/(const Flagged& b) const { return zero || b.zero ? Flagged() : Flagged(value / b.value); }
  void accumulate(const Flagged& t) {
    // The value must be set before the flag, since the choice depends on whether this was zero
    // before the step. Unlike `operator+`, no floor is applied.
    if (!t.zero) value = zero ? t.value : value + t.value;
    zero = zero && t.zero;
  }
  void divideBy(const Flagged& b) {
    // Here the flag comes first, as the value depends on the new one. The quotient isn't floored,
    // so a number that is not zero can end up with the value 0.
    zero = zero || b.zero;
    value = zero ? 0 : value / b.value;
  }
  // Zero sorts below everything else, even below a number that has underflowed to the value 0, and
  // is not less than another zero.
  bool operator<(const Flagged& b) const { return !b.zero && (zero || value < b.value); }
};

std::ostream& operator<<(std::ostream& out, const Flagged& number) {
  out << std::fixed;
  return number.zero ? out << "0.0" : out << number.value;
}

// `a` is taken by value, so the steps that work in place change a copy and leave the pool's entry
// alone. Cases 0 to 2 apply the floor to a newly computed value, the last two do not.
template <class Number>
Number stepped(unsigned step, Number a, const Number& b) {
  switch (step % 5) {
    case 0:
      return a + b;
    case 1:
      return a *= b;
    case 2:
      return a / b;
    case 3:
      a.accumulate(b);
      return a;
    default:
      a.divideBy(b);
      return a;
  }
}

std::string printed(const auto& number) {
  std::ostringstream out;
  out << number;
  return out.str();
}

void expectSame(const Double& number, const Flagged& expected) {
  ASSERT_EQ(number.isZero(), expected.zero) << expected.value;
  // NaN never equals itself, so only its presence and its sign can be compared.
  if (std::isnan(expected.value)) {
    ASSERT_TRUE(std::isnan(number.value));
    ASSERT_EQ(std::signbit(number.value), std::signbit(expected.value));
  } else {
    ASSERT_EQ(number.value, expected.value);
  }
  // Printing shows the zero and the sign of a zero; a fixed print of a huge number only costs time.
  if (!(std::abs(expected.value) > 1e6)) {
    ASSERT_EQ(printed(number), printed(expected));
  }
}

// Values at and just above the floor, products and quotients that underflow, sums of what the unfloored steps
// leave behind and divisions by it: every step must agree with the flagged form.
TEST(Double, AgreesWithTheFlaggedFormAtTheEdges) {
  const long double floor = Double::kFloor;
  const long double edges[] = {floor,
                               std::nextafter(floor, 1.0L),
                               floor * 3,
                               LDBL_MIN,
                               0.25L,
                               1,
                               3,
                               1e19L,
                               1e300L,
                               1e4000L,
                               std::numeric_limits<long double>::infinity()};
  std::vector<std::pair<Double, Flagged>> pool{{Double(), Flagged()}};
  for (const long double edge : edges) pool.emplace_back(Double(edge), Flagged(edge));
  std::mt19937 random(15);
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE(step);
    const auto [a, fa] = pool[random() % pool.size()];
    const auto [b, fb] = pool[random() % pool.size()];
    // Drawn once and used for both forms; a draw for each would compare different operations.
    const unsigned operation = random();
    const std::pair next{stepped(operation, a, b), stepped(operation, fa, fb)};
    expectSame(next.first, next.second);
    ASSERT_EQ(next.first.hasZeroValue(), next.second.zero);
    ASSERT_EQ(a < b, fa < fb);
    ASSERT_EQ(LogDouble(a).toDouble().isZero(), fa.zero);
    if (!fa.zero && !std::isnan(fa.value)) {
      // The logarithm applies the floor again: an unfloored value of 0 gives log(`kFloor`), not
      // minus infinity.
      ASSERT_EQ(LogDouble(a).log(), std::log(std::max(fa.value, Double::kFloor)));
    }
    // Results become operands of later steps, which is how unfloored values reach the other
    // operations. The pool grows from 12 pairs to 400 and then stays fixed.
    if (pool.size() < 400) pool.push_back(next);
  }
}

// The bytes that hold the number, where the x87 format leaves six of sixteen unused.
std::string bytesOf(const Double& number) {
  char bytes[sizeof(Double)] = {};
  // Copies `sizeof(Double)` bytes from the address of `value`, which relies on `Double` having no
  // other member. Comparing bytes also tells 0 from -0 and covers NaN, where == would not.
  std::memcpy(bytes, &number.value, sizeof bytes);
  return {bytes, std::numeric_limits<long double>::digits == 64 ? 10 : sizeof bytes};
}

// The normaliser takes its shortcuts; it must leave every table as the sum and divisions by the rules do.
TEST(Double, NormalisesAsTheStepsByTheRulesDo) {
  const long double floor = Double::kFloor;
  Double below(floor);
  below.divideBy(Double(1e30L));  // not zero, with the value -0
  const long double infinity = std::numeric_limits<long double>::infinity();
  const Double kinds[] = {Double(),  below,           Double(floor),   Double(0.25),
                          Double(3), Double(1e4000L), Double(infinity)};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    // Sizes run from 0 to 4, so the empty table is covered too, and short tables often hold
    // nothing but zeros or several infinities.
    std::vector<Double> table(random() % 5);
    for (Double& entry : table) entry = kinds[random() % std::size(kinds)];
    std::vector<Double> expected = table;
    Double sum;
    for (const Double& entry : expected) sum.accumulate(entry);
    // The whole sum must be known before the first division. Infinity over infinity gives NaN
    // here, and the normaliser has to match even its bytes.
    for (Double& entry : expected) entry.divideBy(sum);
    normalize_table(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
      ASSERT_EQ(bytesOf(table[i]), bytesOf(expected[i])) << i;
    }
  }
}

TEST(Double, NeverNormalisesTheTinyIntoZero) {
  // The floor over a sum beyond 2^62 underflows altogether, and the floor times a half to below the floor.
  std::vector<Double> table{Double(), Double(0), Double(1e30L)};
  normalize_table(table);
  EXPECT_TRUE(table[0].isZero());
  EXPECT_FALSE(table[1].isZero());
  EXPECT_EQ(table[1].value, 0);
  EXPECT_EQ(table[2].value, 1);

  Double sum;
  for (const Double& term : {Double(), table[1], Double(), table[1]}) sum.accumulate(term);
  EXPECT_FALSE(sum.isZero());
  // The underflowed sum lies strictly between true zero and `Double(0)`, whose value is the floor.
  EXPECT_TRUE(Double() < sum && sum < Double(0) && !(sum < Double()));
  EXPECT_EQ((sum * Double(0.5)).value, Double::kFloor);
  EXPECT_EQ((Double() + sum).value, 0);
  // The quotient must be positive infinity, whatever sign the zero below the line carries.
  EXPECT_EQ((Double(2) / sum).value, std::numeric_limits<long double>::infinity());
  std::ostringstream out;
  out << sum << ' ' << Double();
  EXPECT_EQ(out.str(), "0.000000 0.0");
}

TEST(LogDouble, SumsAndPrintsBeyondEveryRange) {
  LogSum sum;
  EXPECT_TRUE(sum.total().isZero());
  const LogDouble tiny = LogDouble::fromLog(-20000 * std::log(10.0L));
  // The terms add up to 7.5 * 10^-20000. The divisor of the mean is given by the caller and not
  // counted, so `mean(3)` after four additions is 2.5 * 10^-20000.
  for (const long double term : {1.0L, 0.0L, 4.0L, 2.5L}) sum.add(tiny * LogDouble::of(term));
  std::ostringstream out;
  out << sum.mean(3) << ' ' << LogDouble::of(3) / tiny << ' ' << LogDouble::of(0.5) << ' '
      << LogDouble::zero();
  EXPECT_EQ(out.str(), "2.5e-20000 3e+20000 0.5 0");
}

TEST(ModelFactor, UsesItsScaleOnlyBeyondTheRangeOfDouble) {
  for (const long double constant : {1e-1000L, 1e1000L}) {
    GM gm;
    // Four factors reach 10^-4000 or 10^4000, which long double still holds, so `log_scale` stays
    // untouched. The next sixteen pass 10^±20000 and need it.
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
  // The second sample outweighs the first by e^60000 and the last is again e^20000 times lighter,
  // so value 0 vanishes on both sides of the maximum. Values 1 and 2 weigh 1 to 3, hence 0.25 and
  // 0.75.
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
  // An interval of one value and an empty one must use up no output, or the draws below would no
  // longer match `reference`.
  EXPECT_EQ(random.gen.IRandomX(7, 7), 7);
  EXPECT_EQ(random.gen.IRandomX(5, 4), INT_MIN);
  EXPECT_EQ(random.gen.IRandomX(INT_MIN, INT_MAX), static_cast<std::int64_t>(reference()) + INT_MIN);
  // The output is scaled, not reduced by a remainder: 2^31 * 3 >> 32 is 1, which gives 11.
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
  // The entries add up to 2e-30, so the draw almost surely falls beyond them. The answer must then
  // be the last entry that isn't zero, not the zero behind it.
  EXPECT_EQ(generateSample(short_of_one, random, false), 1);
  std::vector<Double> zeros(2);
  // With nothing to draw the result is -1, which a caller must check before using it as an index.
  EXPECT_EQ(generateSample(zeros, random, true), -1);
  EXPECT_REFUSED((mergeOutputIntoErrors(), FatalError("oh")), "\noh\n\n");
}

}  // namespace
}  // namespace skeinwalk
