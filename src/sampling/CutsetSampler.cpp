/*
 * Samples the cutset variables one after another from a proposal, rejecting values that turn out
 * inconsistent, and corrects the weight for the rejections. The cache's cursor follows the values
 * chosen so far, so draws and reweighings both start at its root and visit the variables in the
 * same order. Each step yields a lower and an upper correction, which differ while some values are
 * undecided. Reweighing a batch later uses all that the cache has learnt since, including from the
 * samples drawn afterwards.
 */
#include "sampling/CutsetSampler.h"

#include "support/Check.h"

namespace skeinwalk {
namespace {

void multiplyInto(WeightBounds& product, const WeightBounds& factor) {
  product.lower *= factor.lower;
  product.upper *= factor.upper;
}

}  // namespace

CutsetSampler::CutsetSampler(GM& gm, JG& jg, int p, const std::vector<int>& order, std::vector<int>& sampled,
                             SAMPLER_TYPE type)
    : gm_(gm),
      proposal_(&gm, &jg, p, putCutsetLast(order, sampled), type, isize(sampled)),
      sampled_(sampled),
      cutset_(variablesAt(gm.variables, sampled)) {
  if (!sampled.empty()) store_.emplace(gm, sampled);
}

CutsetSample CutsetSampler::draw() {
  ensure(!store_ || store_->atRoot(), "store.next_pointer == 0");
  unassignAll(cutset_);
  beginSample();
  CutsetSample sample;
  sample.values.reserve(sampled_.size());
  for (const int var : sampled_) {
    const int value = drawVariable(var, sample);
    if (value == -1) {
      sample.interrupted = true;
      // Gives up the partial path, since the next draw requires the cursor at the root.
      store_->backToRoot();
      return sample;
    }
    accept(var, value);
    gm_.variables[var]->assign(value);
    sample.values.push_back(value);
  }
  return sample;
}

int CutsetSampler::drawVariable(int var, CutsetSample& sample) {
  proposal_.readRow(var, proposed_);
  // Rejected values are struck from this copy only. The proposed row stays whole, because the
  // correction is measured against it.
  to_draw_from_ = proposed_;
  const std::optional<int> forced = testCheaply(var, to_draw_from_);
  while (true) {
    const int value = forced ? *forced : generateSample(to_draw_from_, random, true);
    ensure(value != -1 && !to_draw_from_[value].isZero(), "value!=-1");
    // Worked out first, since a confirmation moves the cursor on.
    const WeightBounds correction = correctionFor(var, value);
    if (confirm(var, value)) {
      multiplyInto(sample.correction, correction);
      sample.settled = sample.settled && correction.lower == correction.upper;
      return value;
    }
    if (interrupted()) return -1;
    // The next round normalises again, so the rest of the row shares the lost probability. Each
    // rejection removes one value, so the loop ends.
    to_draw_from_[value] = Double();
  }
}

/// One over the value's share of the proposed row, among the proven values and among all not refuted.
WeightBounds CutsetSampler::correctionFor(int var, int value) {
  const Double own = entryOfGood(proposed_[value]);
  Double proven = own;
  Double undecided;
  // Whether `undecided` is no longer zero. Mostly it stays zero, and a test of the sum would have to read the
  // sign of its value 0.
  bool any_undecided = false;
  for (int other = 0; other < isize(proposed_); ++other) {
    // The drawn value is already in `proven`; this status keeps it from being added twice.
    const ORSTORENODE_VAL status = other == value ? INCONSISTENT : store_->check(var, other, false);
    if (status == CONSISTENT) proven.accumulate(entryOfGood(proposed_[other]));
    if (status == DONTKNOW && !proposed_[other].isZero()) {
      undecided.accumulate(proposed_[other]);
      any_undecided = true;
    }
  }
  const LogDouble lower(proven / own);
  // With proposed entries 0.5, 0.3 and 0.2, the first drawn, the second proven and the third
  // undecided, the bounds are 0.8 / 0.5 = 1.6 and 1 / 0.5 = 2. With nothing undecided both are the
  // same number, which the exact comparison behind `settled` relies on.
  return {lower, any_undecided ? LogDouble((proven + undecided) / own) : lower};
}

WeightBounds CutsetSampler::reweigh(const CutsetSample& sample) {
  ensure(sample.values.size() == sampled_.size(), "sampling_order.size() == all_samples[i].size()");
  if (sample.settled) {
    // A settled sample needs no walk through the cache, but its values are still assigned, as they
    // are after the longer path below.
    assignAll(cutset_, sample.values);
    return sample.weight();
  }
  ensure(store_->atRoot(), "store.next_pointer==0");
  unassignAll(gm_.variables);
  // Starts without the corrections found while drawing, since the loop works out each of them
  // anew.
  WeightBounds weight{sample.rest, sample.rest};
  for (int position = 0; position < isize(sampled_); ++position) {
    const int var = sampled_[position];
    const int value = sample.values[position];
    proposal_.readRow(var, proposed_);
    ensure(!entryOfGood(proposed_[value]).isZero(), "!func_table_lb[val].isZero()");
    multiplyInto(weight, correctionFor(var, value));
    // Moves the cursor below this value, so it must follow the correction, which looks at the
    // alternatives on the current level.
    store_->check(var, value, true);
    gm_.variables[var]->assign(value);
  }
  return weight;
}

void CutsetSampler::resetCache() {
  // An empty cutset has no cache to reset.
  if (store_) store_->reset();
}

WeightBounds purgeORStore(CutsetSampler& sampler, const std::vector<CutsetSample>& all_samples) {
  BoundSums sums;
  for (const CutsetSample& sample : all_samples) sums.add(sampler.reweigh(sample));
  return sums.total();
}

}  // namespace skeinwalk
