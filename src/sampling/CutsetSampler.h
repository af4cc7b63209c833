#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sampling/IJGPSamplingHelper.h"
#include "sampling/ORStore.h"

namespace skeinwalk {

/// A sample's importance weight divides by the probability of drawing it when inconsistent values are
/// rejected. While some values along its path are undecided, that is known only to lie between two ends.
struct WeightBounds {
  LogDouble lower;  ///< As if every undecided value were inconsistent.
  LogDouble upper;  ///< As if every one were consistent.

  WeightBounds operator*(const LogDouble& factor) const { return {lower * factor, upper * factor}; }
};

struct BoundSums {
  LogSum lower;
  LogSum upper;

  void add(const WeightBounds& bounds) {
    lower.add(bounds.lower);
    upper.add(bounds.upper);
  }
  WeightBounds total() const { return {lower.total(), upper.total()}; }
};

struct CutsetSample {
  std::vector<int> values;  ///< In the order of drawing.
  WeightBounds correction;  ///< One over the probability of drawing it, by what the cache knew at the time.
  bool settled = true;      ///< No value along its path was undecided, so the correction is final.
  bool interrupted =
      false;  ///< The deadline of the tests passed before it was complete: it counts for nothing.

  // For the estimator to fill in.
  LogDouble rest;                ///< The exact sum over the other variables.
  std::vector<int> full_values;  ///< Of all variables, if the others have been drawn too.

  WeightBounds weight() const { return correction * rest; }
};

/// Draws a cutset from a proposal so that every prefix extends to a consistent assignment, and keeps what it
/// learns on the way in an `ORStore`. A subclass supplies the consistency tests.
class CutsetSampler {
 public:
  virtual ~CutsetSampler() = default;

  /// Leaves the sample in the cutset's variables. The others must be unassigned.
  CutsetSample draw();
  /// The sample's weight by what the cache knows now. Leaves the variables as `draw` did.
  WeightBounds reweigh(const CutsetSample& sample);

  std::size_t cacheBytes() const { return store_ ? store_->bytes() : 0; }
  /// Samples that are not settled cannot be reweighed after this.
  void resetCache();

  myRandom random;

 protected:
  using Row = std::vector<Double>;

  /// The model must be satisfiable. Rewrites `sampled` to the order of drawing.
  CutsetSampler(GM& gm, JG& jg, int p, const std::vector<int>& order, std::vector<int>& sampled,
                SAMPLER_TYPE type);

  ORStore& store() { return *store_; }

  virtual void beginSample() = 0;
  /// Records in the cache what can be had cheaply about the variable's values, and may change the row to draw
  /// from. Gives the value if it is to be taken without a draw.
  virtual std::optional<int> testCheaply(int var, Row& row) = 0;
  /// Decides the drawn value. If it is consistent, the cache's cursor moves below it. False also once the
  /// tests' deadline has passed; the value is then undecided.
  virtual bool confirm(int var, int value) = 0;
  /// Whether the tests' deadline has passed.
  virtual bool interrupted() const { return false; }
  virtual void accept(int var, int value) = 0;
  /// The proposal's entry as it counts for a value known to be consistent.
  virtual Double entryOfGood(const Double& entry) const { return entry; }

  GM& gm_;

 private:
  int drawVariable(int var, CutsetSample& sample);
  WeightBounds correctionFor(int var, int value);

  IJGPSamplingHelper proposal_;
  std::vector<int> sampled_;
  Scope cutset_;
  std::optional<ORStore> store_;  ///< None for an empty cutset.
  Row proposed_;
  Row to_draw_from_;
};

/// The sums of the weights of kept samples, by what the cache knows now.
WeightBounds purgeORStore(CutsetSampler& sampler, const std::vector<CutsetSample>& all_samples);

/// Beyond this size the probability estimators empty their cache.
inline constexpr std::size_t kLargestCacheBytes = 1873741831;

}  // namespace skeinwalk
