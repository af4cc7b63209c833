#pragma once

#include <cstddef>
#include <vector>

#include "model/LogDouble.h"

namespace skeinwalk {

class Function;
class LayoutWalk;

/// A table of `LogDouble`s in a form that is fast to multiply and sum.
///
/// Nearly always the table is *scaled*: plain doubles that share one logarithmic scale, so that a product
/// costs a multiplication and no exponential. The non-zero doubles stay within 2^-480 .. 2^480, hence no
/// product of two can underflow and no sum of such products can overflow. A table whose entries lie further
/// apart than that is *logarithmic*: it holds their logarithms. It changes its form as needed.
class LogTable {
 public:
  LogTable() = default;
  explicit LogTable(const std::vector<Double>& entries);
  explicit LogTable(const std::vector<LogDouble>& entries);

  /// The single entry 1.
  static const LogTable& one();

  /// Becomes `LogTable(entries)`, in the storage it has when that is large enough.
  void assign(const std::vector<Double>& entries);
  /// Becomes `LogTable(tableInLayout(f, layout))` for the layout that `walk` was made for, without the copy.
  void assign(const Function& f, const LayoutWalk& walk);

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  LogDouble operator[](int address) const;
  /// Entries outside the range of `Double` meet its floor or become infinite, so normalise first.
  std::vector<Double> toDoubles() const;

  /// Makes the entries sum to 1, unless all are zero. Gives the former sum.
  LogDouble normalize();

 private:
  friend class Contraction;

  /// Keeps the storage when shrinking, so that a reused table neither allocates nor clears.
  void resize(int size);
  /// The logarithms of the stored doubles `first .. first + count - 1`, in either form.
  std::vector<double> logarithms(int first, int count) const;

  /// Of doubles that were written as they are and all lie within the bounds or are zero.
  void settlePlain();
  /// Restores the bounds on the stored doubles after they have been written.
  void settle();
  void settleScaled();
  void settleLogarithmic();

  std::vector<double> entries_;
  int size_ = 0;
  bool logarithmic_ = false;
  long double log_scale_ = 0;
  // Bounds on the non-zero doubles of a scaled table. A product's bounds are the products of the bounds,
  // so the entries themselves need a look only now and then, when the bounds have drifted to the limits.
  double low_ = 1;
  double high_ = 1;
};

}  // namespace skeinwalk
