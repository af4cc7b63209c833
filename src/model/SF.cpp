/*
 * Draws values by inverting running sums: construction adds up each row once, and a draw then
 * takes one uniform number and a binary search. The digits of the conditioning variables choose
 * the row, so they must be set before a draw. A row number outside the table is printed with the
 * whole table before the check fails.
 */
#include "model/SF.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {

SF::SF(CPT cpt) : CPT(std::move(cpt)) {
  ensure(marg_variable_ != nullptr, "marg_variable() != nullptr");
  id_ = -1;
  sampling_table.reserve(table_.size());
  forEachRow([&](const Row& row) {
    Double sum;
    for (int i = row.first; i < row.end; i += row.stride) {
      sum.accumulate(table_[i]);
      sampling_table.push_back(sum);
    }
  });
}

void SF::getSample(int& value, Double& weight, myRandom& random) const {
  const int values = marg_variable_->domain_size();
  const int row = Variable::getAddress(cond_variables_);
  const Double u(random.gen.Random());
  const bool row_exists = row >= 0 && row < isize(sampling_table) / values;
  if (!row_exists) dump(row);
  ensure(row_exists, "address<sampling_table.size()");

  const auto first = sampling_table.begin() + row * values;
  // Leaving the last sum out of the search makes the last value catch any u above the others, even
  // if the row adds up to slightly less than 1. Sums 0.2, 0.5, 1 with u = 0.3 give value 1.
  value = static_cast<int>(std::lower_bound(first, first + values - 1, u) - first);
  // Must come before the address below, which reads this digit.
  marg_variable_->setDigit(value);
  weight = table_[Variable::getAddress(variables_)];
}

void SF::dump(int row) const {
  std::cout << "Address= " << row << '\n'
            << marg_variable_->id() << " | Cond-variable-num-values = " << tableSize(cond_variables_)
            << "\nVariables: ";
  for (const Variable* variable : variables_) std::cout << variable->id() << ' ';
  std::cout << '\n';
  for (int i = 0; i < isize(sampling_table); ++i) {
    std::cout << sampling_table[i] << ((i + 1) % marg_variable_->domain_size() == 0 ? " \n" : " ");
  }
  std::cout.flush();
}

}  // namespace skeinwalk
