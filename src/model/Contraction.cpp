#include "model/Contraction.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "support/Check.h"

// The kernels are compiled twice: as the build targets any processor, and for processors with vectors of
// four doubles, chosen when the program runs. Both add the same products in the same order. For the wider
// vectors the paired kernels are written out, since the compiler fills only two lanes of them there.
#if defined(__x86_64__) && defined(__GNUC__)
#define SKEINWALK_WIDE_VECTORS
#include <immintrin.h>
#endif

namespace skeinwalk {
namespace {

bool hasWideVectors() {
#ifdef SKEINWALK_WIDE_VECTORS
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

constexpr int kShortestRegularRun = 8;
constexpr int kScatteredRun = 64;
constexpr int kLongestRun = 256;

/// How many of the leading variables of `kept` a table either has as its own leading ones, or lacks.
int regularPrefix(const Scope& table, const Scope& kept) {
  const auto shared = std::ranges::mismatch(kept, table).in1;
  const auto lacking = std::ranges::find_first_of(kept, table);
  return static_cast<int>(std::max(shared, lacking) - kept.begin());
}

/// The leading variables of `kept` that make up a run, and of those the ones that make up a pair.
struct RunVariables {
  int count = 0;
  int paired = 0;
  int pair = 1;
};

RunVariables runVariables(const Scope& a, const Scope& b, const Scope& kept) {
  const int regular = std::min(regularPrefix(a, kept), regularPrefix(b, kept));
  RunVariables run;
  int length = 1;
  while (run.count < regular && length < kLongestRun) length *= kept[run.count++]->domain_size();
  if (length >= kShortestRegularRun) return run;
  // A scattered run, whose leading regular part of two or four entries is read as a pair.
  if (length == 2 || length == 4) {
    run.paired = run.count;
    run.pair = length;
  }
  while (run.count < isize(kept) && length < kScatteredRun) length *= kept[run.count++]->domain_size();
  return run;
}

/// The number of assignments of variables whose product is known to be addressable.
int sizeOf(std::span<Variable* const> variables) {
  int size = 1;
  for (const Variable* variable : variables) size *= variable->domain_size();
  return size;
}

}  // namespace

Contraction::Contraction(const Scope& a, const Scope& b, const Scope& kept)
    : size_a_(tableSize(a)), size_b_(tableSize(b)) {
  Scope summed;
  for (const Scope* scope : {&a, &b}) {
    for (Variable* variable : *scope) {
      if (!contains(kept, variable) && !contains(summed, variable)) summed.push_back(variable);
    }
  }
  const int kept_size = tableSize(kept);  // Refuses a result that is too large.
  const RunVariables run = runVariables(a, b, kept);
  const std::span<Variable* const> leading(kept.data(), run.count);
  const std::span<Variable* const> in_run = leading.subspan(run.paired);
  run_count_ = kept_size / sizeOf(leading);
  run_length_ = sizeOf(in_run);
  term_count_ = tableSize(summed);
  pair_ = run.pair;
  if (pair_ > 1) {
    pair_stride_a_ = strideOf(kept.front(), a);
    pair_stride_b_ = strideOf(kept.front(), b);
  }

  // The entries' offsets within a run are written after the others first, then taken apart.
  const std::size_t pairs = static_cast<std::size_t>(run_count_) + term_count_;
  runs_and_terms_.resize(pairs + run_length_);
  writeOffsets(std::span(kept).subspan(run.count), a, b, runs_and_terms_.data());
  writeOffsets(summed, a, b, runs_and_terms_.data() + run_count_);
  writeOffsets(in_run, a, b, runs_and_terms_.data() + pairs);
  within_run_.resize(2 * static_cast<std::size_t>(run_length_));
  for (int i = 0; i < run_length_; ++i) {
    within_run_[i] = runs_and_terms_[pairs + i].a;
    within_run_[run_length_ + i] = runs_and_terms_[pairs + i].b;
  }
  runs_and_terms_.resize(pairs);
  access_a_ = accessOf({withinRunA(), static_cast<std::size_t>(run_length_)});
  access_b_ = accessOf({withinRunB(), static_cast<std::size_t>(run_length_)});
}

std::size_t Contraction::bytes() const {
  return sizeof(Contraction) + sizeof(Offset) * runs_and_terms_.capacity() +
         sizeof(int) * within_run_.capacity();
}

void Contraction::writeOffsets(std::span<Variable* const> variables, const Scope& a, const Scope& b,
                               Offset* out) {
  out[0] = Offset{};
  int filled = 1;
  for (const Variable* variable : variables) {
    const Offset stride{strideOf(variable, a), strideOf(variable, b)};
    for (int i = filled; i < filled * variable->domain_size(); ++i) {
      const Offset before = out[i - filled];
      out[i] = Offset{before.a + stride.a, before.b + stride.b};
    }
    filled *= variable->domain_size();
  }
}

Contraction::Access Contraction::accessOf(std::span<const int> offsets) {
  if (offsets.back() == 0) return Access::kConstant;
  const auto gap = std::ranges::adjacent_find(offsets, [](int first, int next) { return next != first + 1; });
  return gap == offsets.end() ? Access::kContiguous : Access::kScattered;
}

void Contraction::apply(Slice a, Slice b, LogTable& out) const {
  out.resize(resultSize());
  out.log_scale_ = a.table->log_scale_ + b.table->log_scale_;
  out.logarithmic_ = a.table->logarithmic_ || b.table->logarithmic_;
  if (out.logarithmic_) {
    applyLogarithmic(a, b, out.entries_.data());
  } else {
    const double* first = a.table->entries_.data() + a.offset;
    const double* second = b.table->entries_.data() + b.offset;
    if (hasWideVectors()) {
      applyScaledWide(first, second, out.entries_.data());
    } else {
      applyScaledNarrow(first, second, out.entries_.data());
    }
    out.low_ = a.table->low_ * b.table->low_;
    out.high_ = a.table->high_ * b.table->high_ * term_count_;
  }
  out.settle();
}

void Contraction::applyScaledNarrow(const double* a, const double* b, double* out) const {
  applyScaled(a, b, out);
}

#ifdef SKEINWALK_WIDE_VECTORS
[[gnu::target("avx2")]] void Contraction::applyScaledWide(const double* a, const double* b,
                                                          double* out) const {
  if (pair_ > 1) {
    applyPairedWide(a, b, out);
  } else {
    applyScaled(a, b, out);
  }
}

namespace {

/// The pair that starts at `p`: read along, or the one entry held still.
template <int kStride>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128d pairOfTwo(const double* p) {
  return kStride == 0 ? _mm_loaddup_pd(p) : _mm_loadu_pd(p);
}

template <int kStride>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d pairOfFour(const double* p) {
  return kStride == 0 ? _mm256_broadcast_sd(p) : _mm256_loadu_pd(p);
}

/// How the entries of a run lie in one input of a paired kernel: at the same place, each next to the last,
/// or anywhere.
enum class Within { kConstant, kContiguous, kScattered };

/// Reads one input of a block of `kBlock` entries of a run, each the start of a pair of `kPair`.
template <int kPair, int kStride, Within kWithin, int kBlock>
struct PairReader {
  /// Where the entries `start ..` of the run start.
  [[gnu::always_inline]] void place(const double* base, const int* within, int start, int count) {
    if constexpr (kWithin == Within::kScattered) {
      for (int e = 0; e < count; ++e) at[e] = base + within[start + e];
    } else {
      at[0] = base + (kWithin == Within::kContiguous ? start : 0);
    }
  }

  /// The pairs of vector `v` of the block, at the offset of a term.
  [[gnu::target("avx2"), gnu::always_inline]] __m256d load(int v, int term) const {
    if constexpr (kPair == 4) {
      const double* const p =
          kWithin == Within::kScattered ? at[v] : at[0] + (kWithin == Within::kContiguous) * v;
      return pairOfFour<kStride>(p + term);
    } else if constexpr (kWithin == Within::kConstant) {
      return kStride == 0 ? _mm256_broadcast_sd(at[0] + term)
                          : _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(at[0] + term));
    } else if constexpr (kWithin == Within::kContiguous) {
      // Held still along the pair: two neighbouring entries, each twice.
      static_assert(kStride == 0);
      return _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(at[0] + 2 * v + term)), 0x50);
    } else {
      return _mm256_insertf128_pd(_mm256_castpd128_pd256(pairOfTwo<kStride>(at[2 * v] + term)),
                                  pairOfTwo<kStride>(at[2 * v + 1] + term), 1);
    }
  }

  const double* at[kWithin == Within::kScattered ? kBlock : 1];
};

/// `kVectors` vectors of sums of the block's entries over all terms in their order, each product multiplied
/// and then added.
template <int kVectors, class ReaderA, class ReaderB, class Terms>
[[gnu::target("avx2"), gnu::always_inline]] inline void sumPairs(const ReaderA& first, const ReaderB& second,
                                                                 const Terms& terms, double* out) {
  __m256d sums[kVectors];
  for (int v = 0; v < kVectors; ++v) sums[v] = _mm256_setzero_pd();
  for (const auto term : terms) {
    for (int v = 0; v < kVectors; ++v) {
      sums[v] = _mm256_add_pd(sums[v], _mm256_mul_pd(first.load(v, term.a), second.load(v, term.b)));
    }
  }
  for (int v = 0; v < kVectors; ++v) _mm256_storeu_pd(out + 4 * v, sums[v]);
}

/// One entry's pair of two, in half a vector.
template <int kStrideA, int kStrideB, class Terms>
[[gnu::target("avx2"), gnu::always_inline]] inline void sumPair(const double* first, const double* second,
                                                                const Terms& terms, double* out) {
  __m128d sum = _mm_setzero_pd();
  for (const auto term : terms) {
    sum = _mm_add_pd(sum,
                     _mm_mul_pd(pairOfTwo<kStrideA>(first + term.a), pairOfTwo<kStrideB>(second + term.b)));
  }
  _mm_storeu_pd(out, sum);
}

/// As `Contraction::applyPaired`: each lane sums one entry of the result. Pairs of two take two entries of
/// the run to a vector, pairs of four one.
template <int kPair, int kStrideA, int kStrideB, Within kWithinA, Within kWithinB, class Offsets>
[[gnu::target("avx2")]] void applyPairedWide(const Offsets& runs, const Offsets& terms, const int* within_a,
                                             const int* within_b, int run_length, const double* __restrict a,
                                             const double* __restrict b, double* __restrict out) {
  // Four entries at once: their pointers stay in registers.
  constexpr int kBlock = 4;
  constexpr int kEntriesPerVector = 4 / kPair;
  constexpr int kVectors = kBlock / kEntriesPerVector;
  PairReader<kPair, kStrideA, kWithinA, kBlock> first;
  PairReader<kPair, kStrideB, kWithinB, kBlock> second;
  for (const auto run : runs) {
    int start = 0;
    const auto place = [&](int count) {
      first.place(a + run.a, within_a, start, count);
      second.place(b + run.b, within_b, start, count);
    };
    for (; start + kBlock <= run_length; start += kBlock) {
      place(kBlock);
      sumPairs<kVectors>(first, second, terms, out + start * kPair);
    }
    const int vectors = (run_length - start) / kEntriesPerVector;
    place(vectors * kEntriesPerVector);
    if (vectors == 1) sumPairs<1>(first, second, terms, out + start * kPair);
    if constexpr (kVectors > 2) {
      if (vectors == 2) sumPairs<2>(first, second, terms, out + start * kPair);
      if (vectors == 3) sumPairs<3>(first, second, terms, out + start * kPair);
    }
    start += vectors * kEntriesPerVector;
    if (start < run_length) {
      sumPair<kStrideA, kStrideB>(a + run.a + within_a[start], b + run.b + within_b[start], terms,
                                  out + start * kPair);
    }
    out += run_length * kPair;
  }
}

/// Calls `f` with the kind as a constant.
template <class F>
[[gnu::always_inline]] inline void withWithin(Within within, F f) {
  if (within == Within::kConstant) {
    f(std::integral_constant<Within, Within::kConstant>());
  } else if (within == Within::kContiguous) {
    f(std::integral_constant<Within, Within::kContiguous>());
  } else {
    f(std::integral_constant<Within, Within::kScattered>());
  }
}

}  // namespace

[[gnu::target("avx2")]] void Contraction::applyPairedWide(const double* a, const double* b,
                                                          double* out) const {
  const bool four = pair_ == 4;
  if (pair_stride_b_ == 0) {
    four ? applyPairedWide<4, 1, 0>(a, b, out) : applyPairedWide<2, 1, 0>(a, b, out);
  } else if (pair_stride_a_ == 0) {
    four ? applyPairedWide<4, 0, 1>(a, b, out) : applyPairedWide<2, 0, 1>(a, b, out);
  } else {
    four ? applyPairedWide<4, 1, 1>(a, b, out) : applyPairedWide<2, 1, 1>(a, b, out);
  }
}

template <int kPair, int kStrideA, int kStrideB>
[[gnu::target("avx2")]] void Contraction::applyPairedWide(const double* a, const double* b,
                                                          double* out) const {
  // Entries next to each other are read as such only by an input that holds still along the pair.
  const auto withinOf = [](Access access, int stride) {
    if (access == Access::kConstant) return Within::kConstant;
    return access == Access::kContiguous && stride == 0 ? Within::kContiguous : Within::kScattered;
  };
  withWithin(withinOf(access_a_, kStrideA), [&](auto within_a) {
    withWithin(withinOf(access_b_, kStrideB), [&](auto within_b) {
      // `withinOf` gives entries next to each other only to an input that holds still along the pair, so
      // the other layouts have no kernel and never come.
      if constexpr ((kStrideA == 0 || within_a() != Within::kContiguous) &&
                    (kStrideB == 0 || within_b() != Within::kContiguous)) {
        skeinwalk::applyPairedWide<kPair, kStrideA, kStrideB, within_a(), within_b()>(
            runs(), terms(), withinRunA(), withinRunB(), run_length_, a, b, out);
      } else {
        ensure(false, "a paired kernel reads entries next to each other only along a held input");
      }
    });
  });
}
#else
void Contraction::applyScaledWide(const double* a, const double* b, double* out) const {
  applyScaled(a, b, out);
}
#endif

void Contraction::applyScaled(const double* a, const double* b, double* out) const {
  if (pair_ > 1) {
    applyPaired(a, b, out);
  } else if (access_a_ == Access::kConstant) {
    applyScaled<Access::kConstant>(a, b, out);
  } else if (access_a_ == Access::kContiguous) {
    applyScaled<Access::kContiguous>(a, b, out);
  } else {
    applyScaled<Access::kScattered>(a, b, out);
  }
}

template <Contraction::Access A>
void Contraction::applyScaled(const double* a, const double* b, double* out) const {
  if (access_b_ == Access::kConstant) {
    applyScaled<A, Access::kConstant>(a, b, out);
  } else if (access_b_ == Access::kContiguous) {
    applyScaled<A, Access::kContiguous>(a, b, out);
  } else {
    applyScaled<A, Access::kScattered>(a, b, out);
  }
}

template <Contraction::Access A>
void Contraction::readQuad(const double* p, const int* within, int i, Quad& quad) {
  if constexpr (A == Access::kConstant) {
    quad = Quad{*p, *p, *p, *p};
  } else if constexpr (A == Access::kContiguous) {
    std::memcpy(&quad, p + i, sizeof quad);
  } else {
    quad = Quad{p[within[i]], p[within[i + 1]], p[within[i + 2]], p[within[i + 3]]};
  }
}

template <Contraction::Access A, Contraction::Access B>
void Contraction::applyScaled(const double* __restrict a, const double* __restrict b,
                              double* __restrict out) const {
  if (terms().size() > 2) {
    applyBlocks<A, B>(a, b, out);
  } else if (run_length_ == kShortestRegularRun) {
    applyShortRuns<A, B>(a, b, out);
  } else {
    applyRuns<A, B>(a, b, out);
  }
}

/// One or two terms, the usual case, in a single pass along each run.
template <Contraction::Access A, Contraction::Access B>
void Contraction::applyRuns(const double* __restrict a, const double* __restrict b,
                            double* __restrict out) const {
  const std::span<const Offset> terms = this->terms();
  const int length = run_length_;
  const int* const within_a = withinRunA();
  const int* const within_b = withinRunB();
  for (const Offset run : runs()) {
    const auto termsOf = [&](Offset term) {
      return [=, first = a + run.a + term.a, second = b + run.b + term.b](int i) {
        return first[at(A, within_a, i)] * second[at(B, within_b, i)];
      };
    };
    const auto term0 = termsOf(terms[0]);
    if (terms.size() == 1) {
      for (int i = 0; i < length; ++i) out[i] = term0(i);
    } else {
      const auto term1 = termsOf(terms[1]);
      for (int i = 0; i < length; ++i) out[i] = term0(i) + term1(i);
    }
    out += length;
  }
}

/// The same for runs as short as a regular run may be, which are many: such a run is two vectors of four.
template <Contraction::Access A, Contraction::Access B>
void Contraction::applyShortRuns(const double* __restrict a, const double* __restrict b,
                                 double* __restrict out) const {
  const std::span<const Offset> terms = this->terms();
  const int* const within_a = withinRunA();
  const int* const within_b = withinRunB();
  for (const Offset run : runs()) {
    for (int i = 0; i < kShortestRegularRun; i += 4) {
      Quad x;
      Quad y;
      readQuad<A>(a + run.a + terms[0].a, within_a, i, x);
      readQuad<B>(b + run.b + terms[0].b, within_b, i, y);
      Quad sum = x * y;
      if (terms.size() == 2) {
        readQuad<A>(a + run.a + terms[1].a, within_a, i, x);
        readQuad<B>(b + run.b + terms[1].b, within_b, i, y);
        sum += x * y;
      }
      std::memcpy(out + i, &sum, sizeof sum);
    }
    out += kShortestRegularRun;
  }
}

/// With many terms, a block of a run's entries is summed over all of them in registers and written once.
/// The terms are added in their order, as a pass per term would add them.
template <Contraction::Access A, Contraction::Access B>
void Contraction::applyBlocks(const double* __restrict a, const double* __restrict b,
                              double* __restrict out) const {
  constexpr int kBlock = 8;
  const int length = run_length_;
  const int* const within_a = withinRunA();
  const int* const within_b = withinRunB();
  const std::span<const Offset> terms = this->terms();
  const auto sumBlock = [&](Offset run, int start, auto count) {
    std::array<double, kBlock> sums{};
    for (const Offset term : terms) {
      const double* const first = a + run.a + term.a;
      const double* const second = b + run.b + term.b;
      for (int j = 0; j < count; ++j) {
        sums[j] += first[at(A, within_a, start + j)] * second[at(B, within_b, start + j)];
      }
    }
    for (int j = 0; j < count; ++j) out[start + j] = sums[j];
  };
  for (const Offset run : runs()) {
    int start = 0;
    for (; start + kBlock <= length; start += kBlock) {
      sumBlock(run, start, std::integral_constant<int, kBlock>());
    }
    if (start < length) sumBlock(run, start, length - start);
    out += length;
  }
}

void Contraction::applyPaired(const double* a, const double* b, double* out) const {
  if (pair_ == 2) {
    applyPaired<2>(a, b, out);
  } else {
    applyPaired<4>(a, b, out);
  }
}

template <int kPair>
void Contraction::applyPaired(const double* a, const double* b, double* out) const {
  if (pair_stride_b_ == 0) {
    applyPaired<kPair, 1, 0>(a, b, out);
  } else if (pair_stride_a_ == 0) {
    applyPaired<kPair, 0, 1>(a, b, out);
  } else {
    applyPaired<kPair, 1, 1>(a, b, out);
  }
}

/// Each entry of a scattered run starts a pair of entries, and each input is read along the pair or holds
/// still. A block of the run's pairs is summed over all terms in registers, so that the offsets of a term
/// are read once for the block and its sums grow side by side; each sum adds its terms in their order.
template <int kPair, int kStrideA, int kStrideB>
void Contraction::applyPaired(const double* __restrict a, const double* __restrict b,
                              double* __restrict out) const {
  constexpr int kBlock = 8 / kPair;
  const int* const within_a = withinRunA();
  const int* const within_b = withinRunB();
  const std::span<const Offset> terms = this->terms();
  const auto sumBlock = [&](Offset run, int start, auto count) {
    std::array<const double*, 8 / kPair> first{};
    std::array<const double*, 8 / kPair> second{};
    for (int e = 0; e < count; ++e) {
      first[e] = a + run.a + within_a[start + e];
      second[e] = b + run.b + within_b[start + e];
    }
    std::array<double, 8> sums{};
    for (const Offset term : terms) {
      for (int e = 0; e < count; ++e) {
        for (int j = 0; j < kPair; ++j) {
          sums[e * kPair + j] += first[e][term.a + kStrideA * j] * second[e][term.b + kStrideB * j];
        }
      }
    }
    for (int k = 0; k < count * kPair; ++k) out[start * kPair + k] = sums[k];
  };
  for (const Offset run : runs()) {
    int start = 0;
    for (; start + kBlock <= run_length_; start += kBlock) {
      sumBlock(run, start, std::integral_constant<int, kBlock>());
    }
    if (start < run_length_) sumBlock(run, start, run_length_ - start);
    out += run_length_ * kPair;
  }
}

void Contraction::applyLogarithmic(Slice a, Slice b, double* out) const {
  const std::vector<double> logs_a = a.table->logarithms(a.offset, size_a_);
  const std::vector<double> logs_b = b.table->logarithms(b.offset, size_b_);
  std::vector<double> logs(term_count_);
  for (const Offset run : runs()) {
    for (int k = 0; k < run_length_ * pair_; ++k) {
      const int i = k / pair_;
      const int j = k % pair_;
      std::ranges::transform(terms(), logs.begin(), [&](Offset term) {
        return logs_a[run.a + withinRunA()[i] + pair_stride_a_ * j + term.a] +
               logs_b[run.b + withinRunB()[i] + pair_stride_b_ * j + term.b];
      });
      double largest = std::ranges::max(logs);
      if (logs.size() > 1 && std::isfinite(largest)) {
        double sum = 0;
        for (const double logarithm : logs) sum += std::exp(logarithm - largest);
        largest += std::log(sum);
      }
      *out++ = largest;
    }
  }
}

/// The shape: for each scope its length, then for each variable the place where it first appeared in the
/// three scopes, or at its first appearance minus its domain size.
const Contraction* ContractionLayouts::shared(const Scope& a, const Scope& b, const Scope& kept) {
  if (productSize(a, b) > kLargestShared) return nullptr;
  shape_.clear();
  seen_.clear();
  std::uint64_t hash = 0;
  const auto append = [&](int number) {
    shape_.push_back(number);
    hash = (hash + static_cast<std::uint64_t>(number)) * 0x9E3779B97F4A7C15ULL;
  };
  for (const Scope* scope : {&a, &b, &kept}) {
    append(isize(*scope));
    for (Variable* variable : *scope) {
      const auto place = std::ranges::find(seen_, variable) - seen_.begin();
      if (place < isize(seen_)) {
        append(static_cast<int>(place));
      } else {
        seen_.push_back(variable);
        append(-variable->domain_size());
      }
    }
  }
  hash ^= hash >> 32;
  if (slots_.empty()) grow();
  if (const Slot& found = slotOf(hash, shape_); found.layout != nullptr) return found.layout;
  Contraction layout(a, b, kept);
  const std::size_t bytes = layout.bytes() + sizeof(int) * shape_.size() + 2 * sizeof(Slot);
  if (bytes_ + bytes > most_bytes_) return nullptr;
  bytes_ += bytes;
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& slot = slotOf(hash, shape_);
  slot = {hash, static_cast<std::uint32_t>(shapes_.size()), static_cast<std::uint32_t>(shape_.size()),
          &layouts_.emplace_back(std::move(layout))};
  shapes_.insert(shapes_.end(), shape_.begin(), shape_.end());
  ++used_;
  return slot.layout;
}

ContractionLayouts::Slot& ContractionLayouts::slotOf(std::uint64_t hash, std::span<const int> shape) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.layout == nullptr) return slot;
    if (slot.hash == hash && slot.shape_size == shape.size() &&
        std::equal(shape.begin(), shape.end(), shapes_.begin() + slot.shape_begin)) {
      return slot;
    }
  }
}

void ContractionLayouts::grow() {
  constexpr std::size_t kFirstSlots = 1024;
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max(kFirstSlots, 2 * slots_.size())));
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.layout == nullptr) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].layout != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

double productSize(const Scope& a, const Scope& b) {
  double size = 1;
  for (const Variable* variable : b) size *= variable->domain_size();
  for (Variable* variable : a) size *= contains(b, variable) ? 1 : variable->domain_size();
  return size;
}

}  // namespace skeinwalk
