#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include "sat/Vec.h"

namespace skeinwalk {

template <class T>
using LessThan_default = std::less<T>;

/// Moves elements that rank before the middle one to the front, and gives the length of that part.
template <class T, class Less>
int partitionAroundMiddle(T* array, int size, Less less) {
  int pivot = size / 2;
  for (int i = 0, j = size - 1;; ++i, --j) {
    while (less(array[i], array[pivot])) ++i;
    while (less(array[pivot], array[j])) --j;
    if (i >= j) return i;
    std::swap(array[i], array[j]);
    if (pivot == i || pivot == j) pivot = i + j - pivot;
  }
}

/// The order in which equal elements end up decides which learnt clauses survive, and through them which
/// samples are drawn. So it is fixed here rather than left to the standard library at hand.
template <class T, class Less>
void sort(T* array, int size, Less less) {
  constexpr int kLongestSelectionSort = 15;
  while (size > kLongestSelectionSort) {
    const int front = partitionAroundMiddle(array, size, less);
    sort(array, front, less);
    array += front;
    size -= front;
  }
  for (int i = 0; i + 1 < size; ++i) std::swap(array[i], *std::min_element(array + i, array + size, less));
}

/// Removes the first element equal to `t`, keeping the order of the others.
template <class T>
void remove(vec<T>& ts, const T& t, const char* condition = "j < ts.size()") {
  const auto found = std::find(ts.begin(), ts.end(), t);
  ensure(found != ts.end(), condition);
  std::move(found + 1, ts.end(), found);
  ts.pop();
}

}  // namespace skeinwalk
