#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "support/Check.h"

namespace skeinwalk {

/// The solver's growable array: a `std::vector` with int sizes and the operations of a stack.
template <class T>
class vec {
 public:
  vec() = default;
  vec(std::initializer_list<T> elements) : data_(elements) {}
  explicit vec(std::vector<T> elements) : data_(std::move(elements)) {}

  int size() const { return static_cast<int>(data_.size()); }
  bool empty() const { return data_.empty(); }
  T& operator[](int index) { return data_[index]; }
  const T& operator[](int index) const { return data_[index]; }
  const T& last() const { return data_.back(); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

  void push(T element) { data_.push_back(std::move(element)); }
  void pop() { data_.pop_back(); }

  /// Never shrinks.
  void growTo(int count, const T& pad = T()) {
    if (count > size()) data_.resize(count, pad);
  }

  /// Removes the last `nelems` elements.
  void shrink(int nelems) {
    ensure(nelems <= size(), "nelems <= sz");
    data_.erase(data_.end() - nelems, data_.end());
  }
  void shrinkTo(int count) { shrink(size() - count); }

  /// Removes the elements for which `unwanted` holds, asking once per element, in order.
  template <class Predicate>
  void removeIf(Predicate unwanted) {
    std::erase_if(data_, unwanted);
  }

  void clear(bool dealloc = false) {
    data_.clear();
    if (dealloc) data_.shrink_to_fit();
  }

  bool operator==(const vec&) const = default;

 private:
  std::vector<T> data_;
};

}  // namespace skeinwalk
