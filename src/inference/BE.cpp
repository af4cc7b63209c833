/*
 * Sums, samples and finds marginals exactly by eliminating variables along an order. The sampler
 * files the functions in buckets, sends each bucket's message to a later one, and multiplies what
 * ends up without variables into the sum; it then walks back through the same buckets to draw
 * values. The marginals come from a join tree built along the same order, while their sum is taken
 * from the plain elimination.
 */
#include "inference/BE.h"

#include "inference/Buckets.h"
#include "inference/EliminationPlan.h"
#include "inference/JT.h"
#include "inference/Ordering.h"
#include "model/LogFunction.h"

namespace skeinwalk {
namespace {

LogFunction messageOf(const std::vector<LogFunction>& bucket, Variable* eliminated) {
  std::vector<const LogFunction*> functions;
  appendAddresses(bucket, functions);
  LogFunction message;
  LogFunction::multiplyAndMarginalize(differenceOf(unionOfScopes(functions), {eliminated}), functions,
                                      message, false);
  return message;
}

/// The distribution of a bucket's variable, given the values of all later ones.
std::vector<Double> conditionalOf(Variable& variable, const std::vector<LogFunction>& bucket) {
  std::vector<LogDouble> weights(variable.domain_size());
  for (int value = 0; value < isize(weights); ++value) {
    // The table address follows from the current assignment, so the variable takes each value in
    // turn while the later ones keep theirs.
    variable.assign(value);
    for (const LogFunction& f : bucket) {
      weights[value] *= f.log_table[Variable::getValueAddress(f.variables())];
    }
  }
  variable.unassign();
  LogTable table(weights);
  table.normalize();
  return table.toDoubles();
}

}  // namespace

BE::BE(const Scope& variables, const std::vector<Function*>& functions, const std::vector<int>& order)
    : log_pe(EliminationPlan(variables, functions, order, {}).evaluate()) {}

BESample::BESample(const Scope& variables, const std::vector<Function*>& functions,
                   const std::vector<int>& order, myRandom& random) {
  Buckets<LogFunction> buckets(order);
  for (const Function* function : functions) buckets.file(LogFunction(*function));
  buckets.pass([&](int position, const std::vector<LogFunction>& bucket) {
    // The message holds only variables after this position, so it lands in a later bucket, or
    // among the constants once no variable is left. The bucket keeps its own functions, which the
    // way back needs.
    buckets.file(messageOf(bucket, variables[order[position]]));
  });
  for (const LogFunction& constant : buckets.constants()) {
    ensure(constant.log_table.size() == 1, "(int)function->log_table.size()==1");
    log_pe *= constant.log_table[0];
  }
  // A sum of zero leaves no distribution to normalise, so no value is drawn.
  if (log_pe.isZero()) return;

  // From the back, because the functions in a bucket mention only its variable and later ones,
  // which by then have their values.
  for (int position = isize(order) - 1; position >= 0; --position) {
    Variable& variable = *variables[order[position]];
    if (variable.isAssigned()) continue;
    std::vector<Double> conditional = conditionalOf(variable, buckets.at(position));
    variable.assign(generateSample(conditional, random, false));
    ensure(variable.isAssigned(), "variables[curr_var]->value()!=-1");
  }
}

BucketProp::BucketProp(const Scope& variables, const std::vector<Function*>& functions,
                       const std::vector<int>& order)
    : log_pe(BE(variables, functions, order).log_pe) {
  // Without the evidence, the buckets, linked by their messages, are the join tree of the order's clusters.
  std::vector<Function> tables;
  tables.reserve(functions.size());
  for (const Function* function : functions) tables.emplace_back(*function).removeEvidence();
  std::vector<Function*> restricted;
  appendAddresses(tables, restricted);
  const Scope ordered = variablesAt(variables, indicesBelow(isize(order)));
  Ordering ordering(ordered, restricted);
  ordering.eliminateAlong(order);
  JT tree(ordered, restricted, ordering.clusters, order);
  tree.propagate();
  marginals = std::move(tree.marginals);
  // The tree knows nothing of the evidence, so the marginal of an assigned variable is written
  // here.
  for (Variable* variable : ordered) {
    if (!variable->isAssigned()) continue;
    marginals[variable->id()] = Function({variable}, Double());
    marginals[variable->id()].table()[variable->value()] = Double(1);
  }
}

}  // namespace skeinwalk
