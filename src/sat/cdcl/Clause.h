#pragma once

#include <memory>
#include <new>

#include "sat/Lit.h"
#include "sat/Vec.h"

namespace skeinwalk {

/// A clause of the CDCL solver. Its literals follow it in the same block of memory, which saves propagation
/// a cache miss per clause. The first two are the watched ones.
class Clause {
 public:
  struct Deleter {
    void operator()(Clause* clause) const { ::operator delete(clause); }
  };
  using Owner = std::unique_ptr<Clause, Deleter>;

  friend Owner Clause_new(const vec<Lit>& lits, bool learnt);
  Clause(const Clause&) = delete;
  Clause& operator=(const Clause&) = delete;

  int size() const { return static_cast<int>(size_); }
  bool learnt() const { return learnt_ != 0; }
  float activity() const { return activity_; }
  void setActivity(double activity) { activity_ = static_cast<float>(activity); }

  Lit* begin() { return reinterpret_cast<Lit*>(this + 1); }
  Lit* end() { return begin() + size_; }
  const Lit* begin() const { return reinterpret_cast<const Lit*>(this + 1); }
  const Lit* end() const { return begin() + size_; }
  Lit& operator[](int index) { return begin()[index]; }
  Lit operator[](int index) const { return begin()[index]; }

 private:
  Clause(int size, bool learnt) : size_(size), learnt_(learnt ? 1 : 0) {}

  unsigned size_ : 31;
  unsigned learnt_ : 1;
  float activity_ = 0;
};

inline Clause::Owner Clause_new(const vec<Lit>& lits, bool learnt) {
  void* block = ::operator new(sizeof(Clause) + sizeof(Lit) * lits.size());
  Clause::Owner clause(new (block) Clause(lits.size(), learnt));
  std::uninitialized_copy(lits.begin(), lits.end(), clause->begin());
  return clause;
}

}  // namespace skeinwalk
