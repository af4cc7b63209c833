/*
 * Propagates the zeros of a model through buckets, one for each variable, and answers queries from
 * the result. The constructor does the propagation in one pass along the order: it merges a
 * bucket's functions within the bound, then sums the bucket's variable out of each product and
 * files the message in a later bucket. The queries read the finished buckets and leave them
 * unchanged. A table found to be all zeros during construction ends the process.
 */
#include "inference/DRC.h"

#include <iostream>

#include "inference/Buckets.h"

namespace skeinwalk {
namespace {

[[noreturn]] void failAllZeros(const char* message, const std::vector<const Function*>& culprits) {
  std::cerr << message;
  for (const Function* function : culprits) function->print(std::cout);
  failInconsistentModel();
}

/// Multiplies each function into the first earlier product that then has at most `bound` variables.
std::vector<Function> merge(std::vector<Function> bucket, int bound) {
  std::vector<Function> merged;
  for (Function& function : bucket) {
    const auto host = std::ranges::find_if(merged, [&](const Function& candidate) {
      return isize(unionOf(candidate.variables(), function.variables())) <= bound;
    });
    // A function that fits no product starts its own, even if it alone exceeds the bound. With
    // bound 2, functions over {A,B}, {A,C} and {B} give two products: {B} joins {A,B}.
    if (host == merged.end()) {
      merged.push_back(std::move(function));
      continue;
    }
    // The product gets its own table, so that both factors are still intact if they have to be
    // printed.
    Function product;
    Function::dummy_product(*host, function, product);
    if (allzeros(product)) failAllZeros("All zeros \n", {&*host, &function, &product});
    *host = std::move(product);
  }
  return merged;
}

}  // namespace

DRC::DRC(const GM& gm, int i, const std::vector<int>& order)
    : variables_(gm.variables), buckets_(order.size()) {
  // The tables must cover the full domains, so evidence may not be set here.
  ensure(unassignedPart(variables_) == variables_, "gm.variables[i]->value()==-1");
  ensure(order.size() == variables_.size(), "order.size()==gm.variables.size()");
  Buckets<Function> pending(order);
  for (const Function* function : gm.functions) {
    for (const Variable* variable : function->variables()) {
      // Ids index both the order's positions and `buckets_`, so they must lie below the order's
      // size.
      ensure(variable->id() < isize(order), "gm.functions[i]->variables()[j]->id() < order.size()");
    }
    pending.file(*function);
  }
  std::cerr << "buckets created\n";

  pending.pass([&](int position, std::vector<Function>& bucket) {
    const int var = order[position];
    buckets_[var] = merge(std::move(bucket), i);
    for (const Function& function : buckets_[var]) {
      // Summing out the only variable would leave a constant, which no later bucket could hold.
      if (function.variables().size() == 1) continue;
      Function message;
      // An entry of the message is zero just where all values of the bucket's variable give zero.
      // That is how a dead end becomes visible to the variables that remain.
      function.marginalize(differenceOf(function.variables(), {variables_[var]}), message);
      if (allzeros(message)) failAllZeros("All zeros marg\n", {&function});
      const int target = pending.positions().earliest(message.variables());
      // The message must land after the current position, or the pass would never reach it. With
      // order {2, 0, 1}, a function over variables 2 and 1 sends its message from position 0 to
      // position 2.
      ensure(position < target, "mapped_order[var] < min_size");
      ensure(target < isize(variables_), "min_size < (int)gm.variables.size()");
      pending.file(std::move(message));
    }
  });
  std::cerr << "DRC done\n";
}

bool DRC::isConsistent(int var, int value) const {
  Variable& variable = *variables_[var];
  ensure(!variable.isAssigned(), "gm.variables[var]->value()==-1");
  // The table lookup reads the variables' own values, so the candidate is assigned for the test
  // and released afterwards. This changes a shared variable for a moment, although the method is
  // const. An empty bucket accepts the value.
  variable.assign(value);
  const bool consistent = std::ranges::none_of(buckets_[var], [](const Function& f) {
    ensure(std::ranges::all_of(f.variables(), &Variable::isAssigned),
           "buckets[var][i].variables()[j]->value()!=-1");
    return f.currentEntry().isZero();
  });
  variable.unassign();
  return consistent;
}

void DRC::domainConsistency(int var, std::vector<bool>& domain) const {
  domain.assign(variables_[var]->domain_size(), true);
  for (const Function& function : buckets_[var]) {
    Function marginal;
    // Each function is judged alone, so a value that stays flagged may still fail against two
    // functions together. The marginal has one variable, hence its table is indexed by the value.
    function.marginalize({variables_[var]}, marginal);
    for (int value = 0; value < isize(domain); ++value) {
      if (marginal.table()[value].isZero()) domain[value] = false;
    }
  }
  if (contains(domain, false)) std::cout << "Domain of variable " << var << "Reduced\n";
}

void DRC::reduceFunction(Function* f) const {
  for (const std::vector<Function>& bucket : buckets_) {
    for (const Function& function : bucket) {
      // A function that shares no variable with `f` cannot tell its entries apart, so it is
      // skipped.
      if (std::ranges::find_first_of(function.variables(), f->variables()) == function.variables().end()) {
        continue;
      }
      Function shadow;
      function.marginalize(f->variables(), shadow);
      f->project(shadow);
    }
  }
}

}  // namespace skeinwalk
