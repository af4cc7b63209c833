#include "model/LogTable.h"

#include <array>
#include <cstring>
#include <numeric>
#include <span>

#include "model/Function.h"
#include "support/Containers.h"

namespace skeinwalk {
namespace {

constexpr int kExponentLimit = 480;
constexpr double kLargest = 0x1p480;
constexpr double kSmallest = 0x1p-480;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Extremes {
  double low = kInfinity;
  double high = -kInfinity;
  bool found() const { return low <= high; }
};

/// Two doubles side by side, which the compiler maps to the machine's vector registers.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

/// Of the entries other than `zero`. Several pairs at once and without branches, since zeros come in no
/// order that a branch could predict, and the longest tables are searched often.
Extremes extremesOf(std::span<const double> entries, double zero) {
  constexpr std::size_t kPairs = 4;
  constexpr std::size_t kStep = 2 * kPairs;
  const Pair zeros = Pair{} + zero;
  const Pair infinities = Pair{} + kInfinity;
  std::array<Pair, kPairs> low;
  std::array<Pair, kPairs> high;
  low.fill(infinities);
  high.fill(-infinities);
  std::size_t i = 0;
  for (; i + kStep <= entries.size(); i += kStep) {
    for (std::size_t j = 0; j < kPairs; ++j) {
      Pair pair;
      std::memcpy(&pair, entries.data() + i + 2 * j, sizeof pair);
      const Pair candidate = pair == zeros ? infinities : pair;
      low[j] = candidate < low[j] ? candidate : low[j];
      high[j] = pair > high[j] ? pair : high[j];
    }
  }
  Extremes extremes;
  for (std::size_t j = 0; j < kPairs; ++j) {
    extremes.low = std::min({extremes.low, low[j][0], low[j][1]});
    extremes.high = std::max({extremes.high, high[j][0], high[j][1]});
  }
  for (; i < entries.size(); ++i) {
    extremes.low = std::min(extremes.low, entries[i] == zero ? kInfinity : entries[i]);
    extremes.high = std::max(extremes.high, entries[i]);
  }
  return extremes;
}

bool fitsScaled(const Double& entry) {
  return entry.isZero() || (entry.value >= kSmallest && entry.value <= kLargest);
}

/// Stores the entry as a plain double; false when it does not fit a scaled table. Rounding keeps the order
/// and the bounds are doubles, so a double strictly within them comes from an entry within them. Only the
/// others need the look at the long double.
bool storedPlain(const Double& entry, double& slot) {
  slot = static_cast<double>(entry.value);
  return (slot > kSmallest && slot < kLargest) || fitsScaled(entry);
}

}  // namespace

LogTable::LogTable(const std::vector<Double>& entries) { assign(entries); }

LogTable::LogTable(const std::vector<LogDouble>& entries) : logarithmic_(true) {
  resize(isize(entries));
  if (entries.empty()) return;
  log_scale_ = std::ranges::max(entries, {}, &LogDouble::log).value;
  std::ranges::transform(entries, entries_.begin(), [&](const LogDouble& entry) {
    return static_cast<double>(entry.log() - log_scale_);
  });
  settle();
}

const LogTable& LogTable::one() {
  static const LogTable table(std::vector{Double(1)});
  return table;
}

void LogTable::assign(const std::vector<Double>& entries) {
  resize(isize(entries));
  bool scaled = true;
  for (int i = 0; i < size_; ++i) scaled = storedPlain(entries[i], entries_[i]) && scaled;
  if (!scaled) {
    *this = LogTable(std::vector<LogDouble>(entries.begin(), entries.end()));
    return;
  }
  settlePlain();
}

void LogTable::assign(const Function& f, const LayoutWalk& walk) {
  resize(walk.size());
  bool scaled = true;
  double* out = entries_.data();
  walk.forEach([&](int from) { scaled = storedPlain(f.table()[from], *out++) && scaled; });
  if (!scaled) {
    std::vector<LogDouble> entries;
    entries.reserve(walk.size());
    walk.forEach([&](int from) { entries.emplace_back(f.table()[from]); });
    *this = LogTable(entries);
    return;
  }
  settlePlain();
}

void LogTable::settlePlain() {
  logarithmic_ = false;
  log_scale_ = 0;
  low_ = high_ = 1;
  if (const Extremes extremes = extremesOf({entries_.data(), static_cast<std::size_t>(size_)}, 0);
      extremes.found()) {
    low_ = extremes.low;
    high_ = extremes.high;
  }
}

LogDouble LogTable::operator[](int address) const {
  const double entry = entries_[address];
  if (logarithmic_) return LogDouble::fromLog(log_scale_ + entry);
  return entry == 0 ? LogDouble::zero() : LogDouble::fromLog(log_scale_ + std::log(entry));
}

std::vector<Double> LogTable::toDoubles() const {
  std::vector<Double> table(size_);
  if (const LogDouble scale = LogDouble::fromLog(log_scale_); !logarithmic_ && scale.fitsDouble()) {
    const Double unit = scale.toDouble();
    for (int i = 0; i < size_; ++i) table[i] = Double::orZero(entries_[i]) * unit;
  } else {
    for (int i = 0; i < size_; ++i) table[i] = (*this)[i].toDouble();
  }
  return table;
}

LogDouble LogTable::normalize() {
  // A logarithmic table's largest stored entry is 0, so its exponentials are shifted already.
  const auto add = [&](double sum, double entry) { return sum + (logarithmic_ ? std::exp(entry) : entry); };
  const double sum = std::accumulate(entries_.begin(), entries_.begin() + size_, 0.0, add);
  if (sum == 0) return LogDouble::zero();
  const long double log_sum = std::log(static_cast<long double>(sum));
  const LogDouble former = LogDouble::fromLog(log_scale_ + log_sum);
  log_scale_ = -log_sum;
  return former;
}

void LogTable::resize(int size) {
  if (size > isize(entries_)) entries_ = std::vector<double>(size);
  size_ = size;
}

std::vector<double> LogTable::logarithms(int first, int count) const {
  std::vector<double> logs(entries_.begin() + first, entries_.begin() + first + count);
  if (!logarithmic_) {
    for (double& entry : logs) entry = entry == 0 ? -kInfinity : std::log(entry);
  }
  return logs;
}

void LogTable::settle() {
  if (!logarithmic_ && (low_ < kSmallest || high_ > kLargest)) settleScaled();
  if (logarithmic_) settleLogarithmic();
}

void LogTable::settleScaled() {
  const std::span entries(entries_.data(), size_);
  const Extremes extremes = extremesOf(entries, 0);
  low_ = high_ = 1;
  if (!extremes.found()) return;

  const int low_exponent = std::ilogb(extremes.low);
  const int high_exponent = std::ilogb(extremes.high);
  if (high_exponent - low_exponent > 2 * kExponentLimit - 4) {
    entries_ = logarithms(0, size_);
    logarithmic_ = true;
    return;
  }
  // A power of two scales without rounding.
  const int middle = (low_exponent + high_exponent) / 2;
  const double factor = std::ldexp(1.0, -middle);
  for (double& entry : entries) entry *= factor;
  low_ = extremes.low * factor;
  high_ = extremes.high * factor;
  log_scale_ += middle * std::numbers::ln2_v<long double>;
}

void LogTable::settleLogarithmic() {
  const std::span entries(entries_.data(), size_);
  Extremes extremes = extremesOf(entries, -kInfinity);
  if (!extremes.found()) extremes = {0, 0};

  // Well inside the limit, so that a table near it does not change its form at every step.
  constexpr double kWidestToScale = 1.75 * kExponentLimit * std::numbers::ln2;
  logarithmic_ = extremes.high - extremes.low > kWidestToScale;
  const double shift = logarithmic_ ? extremes.high : (extremes.low + extremes.high) / 2;
  log_scale_ += shift;
  for (double& entry : entries) entry = logarithmic_ ? entry - shift : std::exp(entry - shift);
  if (!logarithmic_) {
    low_ = std::exp(extremes.low - shift);
    high_ = std::exp(extremes.high - shift);
  }
}

}  // namespace skeinwalk
