// Products, quotients and sums of plain tables.

#include "model/Function.h"
#include "model/GrayWalk.h"
#include "support/Check.h"

namespace skeinwalk {
namespace {

/// Calls `combine(entry of target, entry of source)` over the union of their scopes.
template <class Combine>
void combineInto(Function& target, const Function& source, Combine combine) {
  // The walk covers the union, so a target entry is combined once for each assignment of the
  // variables that only the source has. Sums rely on that; products and quotients need a target
  // that already covers the source.
  ensure(target.hasTable() && source.hasTable(), "!function.table().empty()");
  const Scope walked = unionOf(target.variables(), source.variables());
  ensureUnassigned(walked);
  TableWalk walk(walked, {&target.variables(), &source.variables()});
  // An empty scope still has one assignment, hence the test at the end.
  do {
    combine(target.table()[walk.address(0)], source.table()[walk.address(1)]);
  } while (walk.step());
}

bool hasNothingToSay(const Function& f) { return !f.hasTable() || f.variables().empty(); }

}  // namespace

// `accumulate` over the table, then `divideBy` the sum, with what depends only on the sum done once: the sum
// stays in a register, and is tested after the loop.
void normalize_table(std::vector<Double>& table) {
  long double sum = 0;
  bool added = false;
  for (const Double& entry : table) {
    // Zeros are skipped in both passes and so keep their stored form. Entries 1, 3, 0 have the sum
    // 4 and become 0.25, 0.75, 0.
    if (entry.isZero()) continue;
    sum += entry.value;
    added = true;
  }
  // With nothing added the table is all zeros, which stay. From +0, -0 terms alone add up to +0 where
  // `accumulate` keeps -0; as a divisor either reads as +0.
  if (!added) return;
  const long double divisor = Double::plain(sum);
  for (Double& entry : table) {
    if (entry.isZero()) continue;
    entry.value /= divisor;
    // A quotient too small for a `long double` comes out as 0, and is stored as -0 whatever its
    // sign.
    if (entry.value == 0) entry.value = -0.0L;
  }
}

std::vector<const Scope*> scopesOf(const FunctionList& functions) {
  std::vector<const Scope*> scopes;
  for (const Function* function : functions) {
    // `productAt` indexes the tables unchecked and relies on this test. The pointers lead into the
    // functions, whose scopes must stay in place during the walk.
    ensure(function->hasTable(), "func_entry < (int)functions[j]->table().size()");
    scopes.push_back(&function->variables());
  }
  return scopes;
}

Double productAt(const TableWalk& walk, const FunctionList& functions) {
  Double product(1);
  // Address k must belong to function k, so the walk lists these scopes first and in this order;
  // others may follow. No functions give 1.
  for (int k = 0; k < isize(functions) && !product.isZero(); ++k) {
    product *= functions[k]->table()[walk.address(k)];
  }
  return product;
}

void Function::normalize() { normalize_table(table_); }

void Function::marginalize(const Scope& vars, Function& out) const {
  // The sums are built apart, so `out` may be this function. Entries 1 2 3 4 over two-valued x and
  // y, summed onto y, give 3 and 7, then 0.3 and 0.7. If no variable is shared, a constant
  // remains.
  Function sums(intersectionOf(variables_, vars), Double());
  combineInto(sums, *this, [](Double& sum, const Double& entry) { sum.accumulate(entry); });
  out.replace(std::move(sums.variables_), std::move(sums.table_));
  out.normalize();
}

void Function::product(const Function& f) {
  if (hasNothingToSay(f)) return;
  dummy_product(*this, f, *this);
  normalize();
}

void Function::divide(const Function& f) {
  // A variable that only `f` has would make the walk divide each entry several times.
  if (hasNothingToSay(f) || !isWithin(f.variables_, variables_)) return;
  combineInto(*this, f, [](Double& entry, const Double& divisor) { entry.divideBy(divisor); });
  normalize();
}

void Function::project(const Function& f) {
  ensure(f.table_.size() <= table_.size(), "function.table().size() <= table_.size()");
  if (hasNothingToSay(f)) return;
  ensure(isWithin(f.variables_, variables_), "new_variables.size() == variables_.size()");
  // Entries that survive keep their values, as nothing is normalised here.
  combineInto(*this, f, [](Double& entry, const Double& mask) { entry = mask.isZero() ? Double() : entry; });
}

double Function::MSE(const Function& f) const {
  // Entries are compared by position and the scopes are not looked at, so both tables need the
  // same layout.
  if (table_.size() != f.table_.size()) return -1;
  double sum = 0;
  for (int i = 0; i < isize(table_); ++i) {
    const long double difference = table_[i].value - f.table_[i].value;
    sum = static_cast<double>(sum + difference * difference);
  }
  return sum;
}

void Function::dummy_product(const Function& a, const Function& b, Function& out) {
  const Scope scope = unionOf(a.variables_, b.variables_);
  // Spreading `a` over the union first means that each entry meets `b` exactly once. With a = 2 3
  // over x and b = 5 7 over y, the spread 2 3 2 3 becomes 10 15 14 21. `out` is written last and
  // may be either operand.
  Function product(scope, tableInLayout(a, scope));
  combineInto(product, b, [](Double& entry, const Double& factor) { entry *= factor; });
  out.replace(scope, std::move(product.table_));
}

void Function::dummy_divide(const Function& a, const Function& b, Function& out) {
  Function quotient = a;
  quotient.divide(b);
  // `divide` returns early for a constant or a wider scope, without normalising. The move below
  // also gives `out` the id of `a`.
  quotient.normalize();
  out = std::move(quotient);
}

void Function::multiplyAndMarginalize(const Scope& marg_variables, const FunctionList& functions,
                                      Function& f) {
  const Scope walked = unionOfScopes(functions);
  const Scope kept = intersectionOf(walked, marg_variables);
  tableSize(walked);  // Refuses a walk that would never end.
  std::vector<const Scope*> scopes = scopesOf(functions);
  // The kept scope comes last, so its address has the index `isize(functions)`, right after those
  // that `productAt` reads.
  scopes.push_back(&kept);

  // Only the sums are stored, never the full product, so memory follows the kept variables while
  // time follows all of them. `f` is replaced at the end and may be one of the factors.
  std::vector<Double> sums(tableSize(kept));
  TableWalk walk(walked, scopes);
  do {
    sums[walk.address(isize(functions))].accumulate(productAt(walk, functions));
  } while (walk.step());
  f.replace(kept, std::move(sums));
  f.normalize();
}

void Function::dummy_multiplyMarginalize(const Scope& marg_variables, const FunctionList& functions,
                                         Function& f) {
  // The shared routine accepts assigned variables and would sum over their whole domains, so they
  // are checked for here, before `f` changes.
  for (const Function* function : functions) ensureUnassigned(function->variables_);
  multiplyAndMarginalize(marg_variables, functions, f);
  f.id_ = -1;
}

}  // namespace skeinwalk
