#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "sat/Lit.h"
#include "sat/Vec.h"
#include "support/Check.h"

namespace skeinwalk {

/// Where a clause lives in its `ClauseArena`: a count of 32-bit words from the arena's start.
using CRef = std::uint32_t;
inline constexpr CRef kNoClause = std::numeric_limits<CRef>::max();

/// A clause of the CDCL solver, held in a `ClauseArena` with its literals right behind it, so that a visit
/// touches one run of memory. Once attached, the first two literals are the watched ones.
class Clause {
 public:
  Clause(const Clause&) = delete;
  Clause& operator=(const Clause&) = delete;

  int size() const { return static_cast<int>(size_); }
  bool learnt() const { return learnt_ != 0; }
  /// Deleted, and waiting for the arena to be compacted.
  bool removed() const { return removed_ != 0; }
  float activity() const { return activity_; }
  void setActivity(double activity) { activity_ = static_cast<float>(activity); }

  Lit* begin() { return reinterpret_cast<Lit*>(this + 1); }
  Lit* end() { return begin() + size_; }
  const Lit* begin() const { return reinterpret_cast<const Lit*>(this + 1); }
  const Lit* end() const { return begin() + size_; }
  Lit& operator[](int index) { return begin()[index]; }
  Lit operator[](int index) const { return begin()[index]; }

 private:
  friend class ClauseArena;

  Clause(const vec<Lit>& lits, bool learnt) : size_(lits.size()), learnt_(learnt ? 1 : 0) {
    for (int i = 0; i < lits.size(); ++i) new (begin() + i) Lit(lits[i]);
  }

  unsigned size_ : 29;
  unsigned learnt_ : 1;
  unsigned removed_ : 1 = 0;
  unsigned moved_ : 1 = 0;  ///< While the arena is compacted: `activity_` holds the new place instead.
  union {
    float activity_ = 0;
    CRef moved_to_;
  };
  // The literals follow.
};

static_assert(sizeof(Clause) == 2 * sizeof(std::uint32_t) && sizeof(Lit) == sizeof(std::uint32_t) &&
              alignof(Clause) == alignof(std::uint32_t));

/// All clauses of one solver in one growing block of words. A deleted clause leaves a hole until `compact`.
class ClauseArena {
 public:
  static constexpr int kHeaderWords = 2;

  CRef allocate(const vec<Lit>& lits, bool learnt) {
    ensure(words_.size() + kHeaderWords + lits.size() < kNoClause, "the clauses fit their arena");
    const auto at = static_cast<CRef>(words_.size());
    words_.resize(words_.size() + kHeaderWords + lits.size());
    new (&words_[at]) Clause(lits, learnt);
    return at;
  }

  Clause& operator[](CRef at) { return *std::launder(reinterpret_cast<Clause*>(&words_[at])); }
  const Clause& operator[](CRef at) const {
    return *std::launder(reinterpret_cast<const Clause*>(&words_[at]));
  }

  void remove(CRef at) {
    Clause& clause = (*this)[at];
    clause.removed_ = 1;
    wasted_ += kHeaderWords + clause.size();
  }

  /// Whether a compaction would give back at least a fifth of the words.
  bool wastesMuch() const { return wasted_ * 5 > words_.size(); }

  /// Moves the clause to `target`, and leaves its new place behind.
  CRef moveTo(ClauseArena& target, CRef at) {
    Clause& clause = (*this)[at];
    if (clause.moved_ != 0) return clause.moved_to_;
    const CRef to = static_cast<CRef>(target.words_.size());
    const std::size_t words = kHeaderWords + clause.size();
    target.words_.insert(target.words_.end(), words_.begin() + at, words_.begin() + at + words);
    clause.moved_ = 1;
    clause.moved_to_ = to;
    return to;
  }

  void reserve(std::size_t words) { words_.reserve(words); }
  std::size_t size() const { return words_.size(); }
  std::size_t wasted() const { return wasted_; }

 private:
  std::vector<std::uint32_t> words_;
  std::size_t wasted_ = 0;
};

/// An entry of a watch list: a clause to visit, and one of its literals. When that literal is true, the
/// clause holds and need not be read. For a two-literal clause it is the other literal, and the clause is
/// never read.
struct Watcher {
  CRef clause;
  Lit blocker;
};

/// What a literal's becoming true makes visit: the clauses of two literals, whose blockers are their other
/// literals, and the longer ones. The two lists sit side by side, as they are always read together.
struct WatchLists {
  vec<Watcher> binary;
  vec<Watcher> longer;
};

}  // namespace skeinwalk
