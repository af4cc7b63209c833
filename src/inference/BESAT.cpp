/*
 * Counts the models of a set of clauses, or draws one of them, by eliminating variables along an
 * order. Counting turns the open part of each clause into a table, hands the tables to BE, and
 * then makes up for the variables that no table mentions. Sampling runs its own buckets: a forward
 * pass sums out one variable after another, and a backward pass draws each value given the later
 * ones. Both take the assignment they find as evidence, and sampling adds to it.
 */
#include "inference/BESAT.h"

#include <array>
#include <limits>
#include <string>

#include "inference/BE.h"
#include "inference/Buckets.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

/// One function per clause that is not yet satisfied, over its unassigned variables.
class OpenClauses {
 public:
  OpenClauses(const Scope& variables, const std::vector<std::vector<Lit>>& clauses) {
    requireTwoValues(variables);
    for (const std::vector<Lit>& clause : clauses) {
      if (isClauseSatisfied(variables, clause)) continue;
      std::vector<Lit> open = clause;
      std::erase_if(open, [&](Lit literal) { return variables[literal.var()]->isAssigned(); });
      one_is_falsified_ = one_is_falsified_ || (open.empty() && !clause.empty());
      // The width has no limit here, since elimination needs a table for each clause. A clause
      // whose literals are all false goes in too, with an empty scope, so that it takes part in
      // the product.
      tables_.push_back(Function::clause(open, variables, std::numeric_limits<int>::max()));
    }
    // Taken only once all tables are in place, because a growing vector may move its elements. A
    // copy of this object would still point to the tables of the original.
    appendAddresses(tables_, functions_);
  }

  const std::vector<Function*>& functions() const { return functions_; }
  bool oneIsFalsified() const { return one_is_falsified_; }

 private:
  std::vector<Function> tables_;
  std::vector<Function*> functions_;
  bool one_is_falsified_ = false;
};

LogDouble countModels(const Scope& variables, const std::vector<std::vector<Lit>>& clauses,
                      const std::vector<int>& order) {
  const OpenClauses open(variables, clauses);
  // BE lets a variable without functions contribute 1, yet it doubles the number of models. With 5
  // unassigned variables of which the clauses mention 3, the factor is 2^2 = 4, added as 2 ln 2.
  const int unconstrained = isize(unassignedPart(variables)) - isize(unionOfScopes(open.functions()));
  return BE(variables, open.functions(), order).log_pe *
         LogDouble::fromLog(unconstrained * std::numbers::ln2_v<long double>);
}

}  // namespace

void requireTwoValues(const Scope& variables) {
  for (const Variable* variable : variables) {
    if (variable->domain_size() == 2) continue;
    fatal("clauses need two-valued variables, but variable " + std::to_string(variable->id()) + " has " +
          std::to_string(variable->domain_size()) + " values");
  }
}

// A literal with its sign set is true at value 0, one without it at value 1. Unassigned variables
// satisfy nothing, so an empty clause gives false.
bool isClauseSatisfied(const Scope& variables, const std::vector<Lit>& clause) {
  return std::ranges::any_of(clause, [&](Lit literal) {
    ensure(literal.var() >= 0 && literal.var() < isize(variables), "Var < (int) all_variables.size()");
    const Variable& variable = *variables[literal.var()];
    return variable.isAssigned() && (variable.value() == 0) == literal.sign();
  });
}

BESAT::BESAT(const Scope& variables, const std::vector<std::vector<Lit>>& clauses,
             const std::vector<int>& order)
    : log_count(static_cast<double>(countModels(variables, clauses, order).log())) {}

double superhack(const Scope& variables, const std::vector<std::vector<Lit>>& clauses,
                 const std::vector<int>& order) {
  // A count that went through logarithms can be slightly off, so 7.9999 becomes 8. Beyond the
  // range of a double the cast would be undefined, hence the explicit infinity.
  const long double count = std::round(countModels(variables, clauses, order).toDouble().value);
  return count > DBL_MAX ? std::numeric_limits<double>::infinity() : static_cast<double>(count);
}

namespace {

/// The product of the bucket's functions at each value of `x`, whose other variables are all assigned.
std::array<Double, 2> weightsOfValues(Variable& x, const std::vector<Function>& bucket) {
  // For an empty bucket both weights stay 1, which makes the draw a fair coin toss.
  std::array<Double, 2> weights{Double(1), Double(1)};
  for (const Function& f : bucket) {
    for (const Variable* other : f.variables()) {
      ensure(other == &x || other->isAssigned(), "buckets[i][j].variables()[k]->value()!=-1");
    }
    for (const int value : {0, 1}) {
      x.assign(value);
      weights[value] *= f.currentEntry();
    }
    x.unassign();
  }
  return weights;
}

}  // namespace

BESampleSAT::BESampleSAT(const Scope& all_variables, const std::vector<std::vector<Lit>>& clauses,
                         const std::vector<int>& order, myRandom& random) {
  requireTwoValues(all_variables);
  Buckets<Function> buckets(order);
  for (const std::vector<Lit>& clause : clauses) {
    if (clause.empty() || isClauseSatisfied(all_variables, clause)) continue;
    std::vector<Lit> open = clause;
    std::erase_if(open, [&](Lit literal) { return all_variables[literal.var()]->isAssigned(); });
    // Only a clause that the assignment falsifies fails this check: satisfied and empty ones were
    // passed over above.
    ensure(!open.empty(), "!new_clause.empty()");
    buckets.file(Function::clause(open, all_variables, std::numeric_limits<int>::max()));
  }
  buckets.pass([&](int position, const std::vector<Function>& bucket) {
    FunctionList functions;
    appendAddresses(bucket, functions);
    Function message;
    Function::dummy_multiplyMarginalize(
        differenceOf(unionOfScopes(functions), {all_variables[order[position]]}), functions, message);
    // A message without variables is a factor common to all values still to be drawn, so it cannot
    // shift a draw and is dropped.
    if (!message.variables().empty()) buckets.file(std::move(message));
  });

  // Where the clauses leave no model, a value is drawn all the same: 1 where neither value has weight.
  for (int position = isize(order) - 1; position >= 0; --position) {
    Variable& x = *all_variables[order[position]];
    if (x.isAssigned()) continue;
    const std::array<Double, 2> weights = weightsOfValues(x, buckets.at(position));
    const Double sum = weights[0] + weights[1];
    const long double u = std::max<long double>(random.gen.Random(), Double::kFloor);
    // With weights 3 and 1 the threshold is 0.75: u = 0.6 gives 0, and u = 0.8 gives 1. The sum is
    // tested first so that nothing is divided by zero.
    x.assign(!sum.isZero() && !weights[0].isZero() && u < (weights[0] / sum).value ? 0 : 1);
  }
}

}  // namespace skeinwalk
