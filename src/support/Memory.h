#pragma once

#include <cstddef>
#include <cstdint>

// Some counts of a file call for objects that no later part of the file spells out, such as the variables of
// a CNF header that no clause names. Such a count is held to the memory that the process could be given, so
// that a damaged number fails at once instead of after taking the machine's memory. Everything that the
// content itself names may take memory as it comes.

namespace skeinwalk {

/// The bytes that this process could hold at most: the machine's physical memory, or its limit on address
/// space or data when that is lower.
std::uint64_t memoryLimitBytes();

/// Whether `count` objects of at least `bytes_each` bytes could fit within `limit` bytes.
constexpr bool fitsInMemory(std::int64_t count, std::size_t bytes_each, std::uint64_t limit) {
  return count <= 0 || static_cast<std::uint64_t>(count) <= limit / bytes_each;
}

inline bool fitsInMemory(std::int64_t count, std::size_t bytes_each) {
  return fitsInMemory(count, bytes_each, memoryLimitBytes());
}

}  // namespace skeinwalk
