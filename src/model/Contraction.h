#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "model/LogTable.h"
#include "model/Scope.h"

namespace skeinwalk {

/// The product of two tables, summed over every variable that the result does not keep. This is the inner
/// loop of all exact and approximate inference. The addresses are worked out once, from the scopes alone;
/// `apply` may then run on any number of tables, and allocates nothing unless one is logarithmic.
class Contraction {
 public:
  /// The part of a table that starts at `offset`, as when its slowest variables are held at some values.
  struct Slice {
    const LogTable* table;
    int offset = 0;
  };

  /// The three scopes give the layouts, and need not be sorted.
  Contraction(const Scope& a, const Scope& b, const Scope& kept);

  /// `out` must be neither of the inputs.
  void apply(Slice a, Slice b, LogTable& out) const;

  /// What the layout takes in memory.
  std::size_t bytes() const;
  int resultSize() const { return run_count_ * run_length_ * pair_; }
  double multiplications() const { return static_cast<double>(resultSize()) * term_count_; }

 private:
  /// How one input is read along a run. The first two kinds give loops that the compiler vectorises.
  enum class Access { kConstant, kContiguous, kScattered };
  struct Offset {
    int a = 0;
    int b = 0;
  };

  static Access accessOf(std::span<const int> offsets);
  /// Where entry `i` of a run lies within it, for an input read with `access`.
  [[gnu::always_inline]] static int at(Access access, const int* within, int i) {
    return access == Access::kConstant ? 0 : (access == Access::kContiguous ? i : within[i]);
  }
  /// Four entries of a run, `i ..`, of an input read with `A`.
  using Quad = double __attribute__((vector_size(4 * sizeof(double))));
  template <Access A>
  [[gnu::always_inline]] static inline void readQuad(const double* p, const int* within, int i, Quad& quad);
  /// Writes the offsets in both inputs of every assignment of `variables`, the first counting fastest.
  static void writeOffsets(std::span<Variable* const> variables, const Scope& a, const Scope& b, Offset* out);

  // The kernels for scaled tables, built once for any processor and once for those with wider vectors.
  void applyScaledNarrow(const double* a, const double* b, double* out) const;
  void applyScaledWide(const double* a, const double* b, double* out) const;
  [[gnu::always_inline]] inline void applyScaled(const double* a, const double* b, double* out) const;
  template <Access A>
  [[gnu::always_inline]] inline void applyScaled(const double* a, const double* b, double* out) const;
  template <Access A, Access B>
  [[gnu::always_inline]] inline void applyScaled(const double* a, const double* b, double* out) const;
  template <Access A, Access B>
  [[gnu::always_inline]] inline void applyRuns(const double* a, const double* b, double* out) const;
  template <Access A, Access B>
  [[gnu::always_inline]] inline void applyShortRuns(const double* a, const double* b, double* out) const;
  template <Access A, Access B>
  [[gnu::always_inline]] inline void applyBlocks(const double* a, const double* b, double* out) const;
  [[gnu::always_inline]] inline void applyPaired(const double* a, const double* b, double* out) const;
  template <int kPair>
  [[gnu::always_inline]] inline void applyPaired(const double* a, const double* b, double* out) const;
  template <int kPair, int kStrideA, int kStrideB>
  [[gnu::always_inline]] inline void applyPaired(const double* a, const double* b, double* out) const;
  /// The paired kernels written for vectors of four doubles. They add the same products in the same order.
  void applyPairedWide(const double* a, const double* b, double* out) const;
  template <int kPair, int kStrideA, int kStrideB>
  void applyPairedWide(const double* a, const double* b, double* out) const;
  void applyLogarithmic(Slice a, Slice b, double* out) const;

  std::span<const Offset> runs() const {
    return {runs_and_terms_.data(), static_cast<std::size_t>(run_count_)};
  }
  std::span<const Offset> terms() const {
    return {runs_and_terms_.data() + run_count_, static_cast<std::size_t>(term_count_)};
  }
  const int* withinRunA() const { return within_run_.data(); }
  const int* withinRunB() const { return within_run_.data() + run_length_; }

  // The result is written in runs of consecutive entries. The inputs of one term of one entry lie at the
  // sum of three offsets: the run's, the entry's within its run, and the term's. The runs' offsets come
  // first and the terms' after them; the entries' are input a's for the whole run, then input b's.
  std::vector<Offset> runs_and_terms_;
  std::vector<int> within_run_;
  int run_count_ = 0;
  int term_count_ = 0;
  int run_length_ = 0;
  // A scattered run may start a pair of two or four entries at each of its entries: the result's leading
  // variables, which each input has as its own leading ones or lacks.
  int pair_ = 1;
  int pair_stride_a_ = 0;
  int pair_stride_b_ = 0;
  Access access_a_;
  Access access_b_;
  int size_a_;
  int size_b_;
};

/// The layouts of contractions, shared by all of the same shape: scopes whose variables have the same
/// domains and meet in the same places give the same layout, whichever variables they are.
class ContractionLayouts {
 public:
  /// A contraction of more products than this costs little beside them to lay out, and its shape seldom
  /// comes back, so its layout is not shared.
  static constexpr double kLargestShared = 4096;

  /// Shares layouts of at most `most_bytes` in all.
  explicit ContractionLayouts(std::size_t most_bytes = SIZE_MAX) : most_bytes_(most_bytes) {}

  /// The layout for all contractions of that shape, valid for as long as the object. None for one of more
  /// than `kLargestShared` products, and when a layout of a new shape would exceed the bound.
  const Contraction* shared(const Scope& a, const Scope& b, const Scope& kept);
  /// Keeps a layout that is not shared, for as long as the object.
  const Contraction& keep(Contraction layout) { return unshared_.emplace_back(std::move(layout)); }

 private:
  /// A shape in `shapes_`, by its hash; an empty slot has no layout.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t shape_begin = 0;
    std::uint32_t shape_size = 0;
    const Contraction* layout = nullptr;
  };

  /// The slot of that shape, or the empty one where it would go.
  Slot& slotOf(std::uint64_t hash, std::span<const int> shape);
  void grow();

  /// Open addressing with linear probing, at most half full, so that a lookup mostly touches one slot and
  /// the one shape that it compares.
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<int> shapes_;
  std::deque<Contraction> layouts_;
  std::deque<Contraction> unshared_;
  std::size_t bytes_ = 0;
  std::size_t most_bytes_;
  std::vector<int> shape_;
  Scope seen_;
};

/// The number of entries of the product of tables over two scopes in any order.
double productSize(const Scope& a, const Scope& b);

/// Replaces two of the operands by `multiply(first, second)` until at most `count` are left. Small tables
/// meet first, each with the partner that keeps the product smallest, so that the large ones are passed
/// over as few times as possible. An operand has `variables()` and `size()`.
template <class Operand, class Multiply>
void multiplyDownTo(int count, std::vector<Operand>& operands, Multiply multiply) {
  constexpr int kPartnersTried = 8;
  const auto larger = [](const Operand& a, const Operand& b) { return a.size() > b.size(); };
  if (isize(operands) > count) std::sort(operands.begin(), operands.end(), larger);
  while (isize(operands) > count) {
    Operand smallest = std::move(operands.back());
    operands.pop_back();
    auto partner = operands.end() - 1;
    double best = productSize(smallest.variables(), partner->variables());
    for (int tried = 2; tried <= std::min(kPartnersTried, isize(operands)); ++tried) {
      const auto candidate = operands.end() - tried;
      if (candidate->size() >= best) break;
      if (const double size = productSize(smallest.variables(), candidate->variables()); size < best) {
        best = size;
        partner = candidate;
      }
    }
    Operand product = multiply(std::move(smallest), std::move(*partner));
    operands.erase(partner);
    operands.insert(std::upper_bound(operands.begin(), operands.end(), product, larger), std::move(product));
  }
}

}  // namespace skeinwalk
