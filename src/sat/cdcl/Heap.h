#pragma once

#include "sat/Vec.h"

namespace skeinwalk {

/// A binary heap of small ints that knows where each one is. The first is the least under `Before`; equal
/// elements never move past each other.
template <class Before>
class Heap {
 public:
  explicit Heap(Before before) : before_(before) {}

  int size() const { return heap_.size(); }
  bool empty() const { return heap_.empty(); }
  bool inHeap(int n) const { return n < indices_.size() && indices_[n] >= 0; }
  int operator[](int index) const {
    ensure(index < size(), "index < heap.size()");
    return heap_[index];
  }

  void insert(int n) {
    indices_.growTo(n + 1, -1);
    ensure(!inHeap(n), "!inHeap(n)");
    heap_.push(n);
    moveUp(size() - 1);
  }

  /// To be called when `n` has come to rank earlier.
  void decrease(int n) {
    ensure(inHeap(n), "inHeap(n)");
    moveUp(indices_[n]);
  }

  int removeFirst() {
    const int first = (*this)[0];
    place(heap_.last(), 0);
    indices_[first] = -1;
    heap_.pop();
    if (size() > 1) moveDown(0);
    return first;
  }

  /// Keeps the elements for which `wanted` holds.
  template <class Filter>
  void filter(Filter wanted) {
    for (const int n : heap_) indices_[n] = -1;
    heap_.removeIf([&](int n) { return !wanted(n); });
    for (int i = 0; i < size(); ++i) indices_[heap_[i]] = i;
    for (int i = size() / 2 - 1; i >= 0; --i) moveDown(i);
    ensure(heapProperty(), "heapProperty()");
  }

  bool heapProperty(int i = 0) const {
    return i >= size() || ((i == 0 || !before_(heap_[i], heap_[parent(i)])) && heapProperty(2 * i + 1) &&
                           heapProperty(2 * i + 2));
  }

 private:
  static int parent(int i) { return (i - 1) / 2; }

  void place(int n, int i) {
    heap_[i] = n;
    indices_[n] = i;
  }

  void moveUp(int i) {
    const int n = heap_[i];
    for (; i > 0 && before_(n, heap_[parent(i)]); i = parent(i)) place(heap_[parent(i)], i);
    place(n, i);
  }

  void moveDown(int i) {
    const int n = heap_[i];
    for (int child = 2 * i + 1; child < size(); i = child, child = 2 * i + 1) {
      if (child + 1 < size() && before_(heap_[child + 1], heap_[child])) ++child;
      if (!before_(heap_[child], n)) break;
      place(heap_[child], i);
    }
    place(n, i);
  }

  Before before_;
  vec<int> heap_;
  vec<int> indices_;  ///< -1 for an element that is not in the heap.
};

}  // namespace skeinwalk
