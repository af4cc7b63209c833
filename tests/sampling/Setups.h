#pragma once

#include <sstream>
#include <vector>

#include "inference/JG.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {

/// A join graph of small clusters that has passed no message. Its proposals know only single functions, so
/// they are far from the posterior and lead into dead ends, and a wrong weight shows.
struct PoorSetup {
  PoorSetup(GM& gm, std::vector<int> cutset)
      : order(shuffledOrder(gm, 1)), sampled(std::move(cutset)), jg(gm, 1, 0, order, JG_LSS) {
    jg.propagate();
    gm.getClusters(order, clusters);
  }

  std::vector<int> order;
  std::vector<int> sampled;
  Clusters clusters;
  JG jg;
  std::ostringstream out;
};

/// Three in ten of its table entries are zero.
inline GM deadEndModel(double log10_size = 0) {
  return randomModel({.variables = 10,
                      .functions = 13,
                      .largest_domain = 3,
                      .zero_share = 0.3,
                      .log10_size = log10_size,
                      .log10_spread = 0.3},
                     3);
}
inline const std::vector<int> kDeadEndCutset{0, 1, 2, 4, 6, 7, 9};

inline double log10SumByEnumeration(const GM& gm) { return logSumByEnumeration(gm) / std::log(10); }

}  // namespace skeinwalk
