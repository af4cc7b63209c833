#pragma once

#include <limits>
#include <vector>

#include "inference/DRC.h"
#include "inference/JG.h"
#include "model/SF.h"
#include "sampling/ProposalTables.h"

// A proposal has one conditional table per variable, read off a propagated join graph. The variables are
// drawn from the end of the proposal's order towards its front, and the caller assigns each before the next.

namespace skeinwalk {

inline constexpr int kAllVariables = std::numeric_limits<int>::max();

class OS {
 public:
  virtual ~OS() = default;

  /// Draws a value of an unassigned variable; `weight` is the probability with which it was drawn.
  virtual void getSample(int var, int& value, Double& weight, myRandom& random) = 0;
  virtual const Function* getFunction(int var) = 0;
};

/// Draws straight from fixed tables.
class PlainProposal : public OS {
 public:
  void getSample(int var, int& value, Double& weight, myRandom& random) override {
    sfs[var].getSample(value, weight, random);
  }
  const Function* getFunction(int var) override { return &sfs[var]; }

 protected:
  PlainProposal(const GM& gm, const std::vector<int>& order);

  std::vector<SF> sfs;
};

/// Draws only among the values that directional consistency allows. When none is left, it gives value 0 with
/// weight zero. No variable may be assigned when it is built.
class FilteredProposal : public OS {
 public:
  void getSample(int var, int& value, Double& weight, myRandom& random) override;
  const Function* getFunction(int var) override { return &cpts[var]; }

 protected:
  FilteredProposal(const GM& gm, const std::vector<int>& order, const JG& jg);

  std::vector<CPT> cpts;

 private:
  DRC drc;
};

/// A filtered proposal that propagates the join graph again, under the values drawn so far, at the start of
/// every block of variables. For `p` above 0 each variable is a block; otherwise all are one.
class RepropagatingProposal : public FilteredProposal {
 public:
  void getSample(int var, int& value, Double& weight, myRandom& random) override;
  /// Rebuilds the tables of the block that `var` starts, if it starts one.
  virtual void buildSF(int var);

 protected:
  RepropagatingProposal(const GM& gm, const std::vector<int>& order, JG& jg, int p);

  virtual CPT blockTable(const ProposalTables& tables, int var) const { return tables.tableOf(var); }

 private:
  std::vector<int> order_;
  JG& jg_;
  int p_;
};

/// Takes each table from the last node that holds the variable, with no entry below 0.01 / |domain|.
///
/// The tables are made in the reverse of the order: those of the last `drawn` variables at once, the others
/// when one of them is first asked for. A cutset sampler, which draws only the last variables, never pays
/// for the rest.
class POS final : public PlainProposal {
 public:
  POS(const GM* gm, const std::vector<int>& order, const JG* jg, int drawn = kAllVariables);

  void getSample(int var, int& value, Double& weight, myRandom& random) override;
  const Function* getFunction(int var) override;

 private:
  /// The tables are made with every variable unassigned, whatever is assigned at the time.
  void buildUpTo(int var);
  void buildNext();

  const GM& gm_;
  ProposalTables tables_;
  std::vector<int> to_build_;  ///< The order reversed.
  int built_ = 0;
  std::vector<bool> has_table_;
};

/// Takes each table from the node with the most variables drawn before, with no entry below 0.1.
class COS final : public FilteredProposal {
 public:
  COS(const GM* gm, const std::vector<int>& order, const JG* jg);
};

class COSP final : public RepropagatingProposal {
 public:
  COSP(const GM* gm, const std::vector<int>& order, JG* jg, int p);

  /// Brings the table up to date first.
  const Function* getFunction(int var) override;
};

}  // namespace skeinwalk
