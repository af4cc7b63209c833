// Writes the exact marginals of a UAI network, given its evidence.

#include <iostream>
#include <vector>

#include "inference/BE.h"
#include "model/GM.h"

int main(int argc, char** argv) {
  if (argc != 3) skeinwalk::fatal("usage: marginals NETWORK EVIDENCE");
  skeinwalk::GM gm;
  gm.readUAI08(argv[1]);
  gm.readUAIO8Evidence(argv[2]);

  std::vector<int> order;
  skeinwalk::Clusters clusters;
  double table_entries = 0;
  gm.getMinFillOrdering(order, clusters, table_entries);

  const skeinwalk::BucketProp result(gm.variables, gm.functions, order);
  // Impossible evidence leaves no distribution to normalise, so this test comes before any output.
  // The model's own factor is included because the total is zero if either part is.
  if ((gm.logFactor() * result.log_pe).isZero()) skeinwalk::fatal("the evidence is impossible");
  gm.printMarginalsUAI10(result.marginals, std::cout);
}
