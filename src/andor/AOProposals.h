#pragma once

#include <memory>
#include <vector>

#include "andor/PseudoTree.h"
#include "sampling/IJGPSamplingHelper.h"

// Proposals for sampling along a pseudo tree. They draw like `POS`, `COS` and `COSP`, but leave small entries
// as they are, and the first two condition a variable only on its ancestors. `order` is the elimination
// order, the reverse of the pseudo tree's; drawing from its end to its front gives every variable its
// ancestors first.

namespace skeinwalk {

using AO_OS = OS;

class AO_POS final : public PlainProposal {
 public:
  AO_POS(const GM* gm, const std::vector<int>& order, const JG* jg, const std::vector<Scope>& ancestors);
};

class AO_COS final : public FilteredProposal {
 public:
  AO_COS(const GM* gm, const std::vector<int>& order, const JG* jg, const std::vector<Scope>& ancestors);
};

/// Only drawing rebuilds a table; `getFunction` gives it as it stands.
class AO_COSP final : public RepropagatingProposal {
 public:
  AO_COSP(const GM* gm, const std::vector<int>& order, JG* jg, const std::vector<Scope>& ancestors, int p);

  void buildSF(int var) override;

 private:
  CPT blockTable(const ProposalTables& tables, int var) const override;
};

/// Chooses and owns a proposal: `AO_COSP` for `p` above 0, otherwise `AO_POS` or `AO_COS` by `type`.
struct AO_IJGPSamplingHelper {
  AO_IJGPSamplingHelper(GM* gm, JG* jg, int p, const std::vector<int>& order, const PseudoTree& tree,
                        SAMPLER_TYPE type);

  GM* gm;
  JG* jg;
  int p;
  std::vector<Scope> ancestors;
  std::unique_ptr<AO_OS> sampler;
};

}  // namespace skeinwalk
