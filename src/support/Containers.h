#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace skeinwalk {

/// The size of a container as an int, the type of every variable index and value.
template <class Container>
int isize(const Container& container) {
  return static_cast<int>(container.size());
}

/// 0, 1, ..., count - 1.
inline std::vector<int> indicesBelow(int count) {
  std::vector<int> indices(count);
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

template <class T>
std::vector<T> reversed(const std::vector<T>& list) {
  return {list.rbegin(), list.rend()};
}

template <class Container, class Element>
bool contains(const Container& container, const Element& element) {
  return std::find(container.begin(), container.end(), element) != container.end();
}

/// Appends a pointer to each of the objects.
template <class Objects, class Pointers>
void appendAddresses(Objects& objects, Pointers& pointers) {
  for (auto& object : objects) pointers.push_back(&object);
}

/// One flag per index below `count`, set for the listed ones.
inline std::vector<bool> flagsOf(const std::vector<int>& listed, int count) {
  std::vector<bool> flags(count);
  for (const int index : listed) flags.at(index) = true;
  return flags;
}

/// Whether `order` lists each of 0 .. count - 1 exactly once.
inline bool isPermutation(std::vector<int> order, int count) {
  std::ranges::sort(order);
  return order == indicesBelow(count);
}

}  // namespace skeinwalk
