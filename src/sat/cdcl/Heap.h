#pragma once

#include "sat/Vec.h"

namespace skeinwalk {

/// A binary heap of small ints, each with a key, that knows where each one is. The first has the greatest
/// key; a step up or down never passes an element of the same key, so that ties keep the places that the
/// order of the operations gave them. The keys are held beside the elements, so that moving through the heap
/// reads one run of memory.
class Heap {
 public:
  int size() const { return heap_.size(); }
  bool empty() const { return heap_.empty(); }
  bool inHeap(int n) const { return n < indices_.size() && indices_[n] >= 0; }
  int operator[](int index) const {
    ensure(index < size(), "index < heap.size()");
    return heap_[index].n;
  }

  void insert(int n, double key) {
    indices_.growTo(n + 1, -1);
    ensure(!inHeap(n), "!inHeap(n)");
    heap_.push({key, n});
    moveUp(size() - 1);
  }

  /// Gives `n`, which is in the heap, a key no smaller than before.
  void increase(int n, double key) {
    ensure(inHeap(n), "inHeap(n)");
    heap_[indices_[n]].key = key;
    moveUp(indices_[n]);
  }

  /// Multiplies every key by `factor`, which keeps their order.
  void scale(double factor) {
    for (Entry& entry : heap_) entry.key *= factor;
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
    for (const Entry& entry : heap_) indices_[entry.n] = -1;
    heap_.removeIf([&](const Entry& entry) { return !wanted(entry.n); });
    for (int i = 0; i < size(); ++i) indices_[heap_[i].n] = i;
    for (int i = size() / 2 - 1; i >= 0; --i) moveDown(i);
    ensure(heapProperty(), "heapProperty()");
  }

  bool heapProperty(int i = 0) const {
    return i >= size() || ((i == 0 || !before(heap_[i], heap_[parent(i)])) && heapProperty(2 * i + 1) &&
                           heapProperty(2 * i + 2));
  }

 private:
  struct Entry {
    double key;
    int n;
  };

  static int parent(int i) { return (i - 1) / 2; }
  static bool before(const Entry& a, const Entry& b) { return a.key > b.key; }

  void place(const Entry& entry, int i) {
    heap_[i] = entry;
    indices_[entry.n] = i;
  }

  void moveUp(int i) {
    const Entry entry = heap_[i];
    for (; i > 0 && before(entry, heap_[parent(i)]); i = parent(i)) place(heap_[parent(i)], i);
    place(entry, i);
  }

  void moveDown(int i) {
    const Entry entry = heap_[i];
    for (int child = 2 * i + 1; child < size(); i = child, child = 2 * i + 1) {
      if (child + 1 < size() && before(heap_[child + 1], heap_[child])) ++child;
      if (!before(heap_[child], entry)) break;
      place(heap_[child], i);
    }
    place(entry, i);
  }

  vec<Entry> heap_;
  vec<int> indices_;  ///< -1 for an element that is not in the heap.
};

}  // namespace skeinwalk
