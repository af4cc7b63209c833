/*
 * Picks the proposal that a sampler draws from and hands out its rows, and arranges the variable
 * order so that a cutset is drawn first. Proposals draw from the back of their order, so the
 * cutset goes to the end.
 */
#include "sampling/IJGPSamplingHelper.h"

#include "support/Check.h"

namespace skeinwalk {

IJGPSamplingHelper::IJGPSamplingHelper(GM* gm, JG* jg, int p, const std::vector<int>& order,
                                       SAMPLER_TYPE type, int drawn)
    : gm(gm), jg(jg), p(clampedPercentage(p)) {
  // The member holds the clamped value, the argument the raw one: -5 becomes 0 here and leaves the
  // choice to `type`.
  if (this->p != 0) {
    sampler = std::make_unique<COSP>(gm, order, jg, this->p);
  } else if (type == POS_SAMPLER) {
    sampler = std::make_unique<POS>(gm, order, jg, drawn);
  } else {
    sampler = std::make_unique<COS>(gm, order, jg);
  }
}

void IJGPSamplingHelper::readRow(int var, std::vector<Double>& row) const {
  ensure(!gm->variables[var]->isAssigned(), "gm.variables[var]->value()==-1");
  sampler->getFunction(var)->readRow(gm->variables[var], row);
}

std::vector<int> putCutsetLast(const std::vector<int>& order, std::vector<int>& sampled) {
  const std::vector<bool> in_cutset = flagsOf(sampled, isize(order));
  std::vector<int> helper_order = order;
  const auto cutset = std::stable_partition(helper_order.begin(), helper_order.end(),
                                            [&](int var) { return !in_cutset.at(var); });
  // A duplicate in `sampled` makes the counts differ and stops here, before the copy overwrites
  // the list.
  ensure(helper_order.end() - cutset == isize(sampled), "helper_order.size()==order.size()");
  // With order 3, 0, 1, 2 and cutset {3, 1}, the result is 0, 2, 3, 1 and `sampled` becomes 1, 3.
  std::reverse_copy(cutset, helper_order.end(), sampled.begin());
  return helper_order;
}

}  // namespace skeinwalk
