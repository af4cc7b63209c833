/*
 * Reads domain sizes, scopes and parent lists into vectors of indices, rejecting bad numbers as
 * they come. The Ergo readers skip comments before each record, and the family reader builds on
 * the general scope reader.
 */
#include "inference/StructureRecords.h"

#include <cstdint>
#include <set>

#include "support/Containers.h"
#include "support/Memory.h"

namespace skeinwalk {
namespace {

/// What a variable holds per value at least: its domain, the previous one and the two maps between them.
constexpr std::size_t kBytesPerValue = 4 * sizeof(int);

}  // namespace

std::vector<int> readDomainSizes(TokenReader& reader, int variables, std::optional<char> comment) {
  std::vector<int> sizes;
  std::int64_t values = 0;
  const std::uint64_t limit = memoryLimitBytes();
  while (isize(sizes) < variables) {
    if (comment) reader.skipComments(*comment);
    sizes.push_back(reader.readInt("a domain size", 1, TokenReader::kMaxInt));
    values += sizes.back();
    // The running total is checked after each size, so an oversized model is rejected before the
    // rest is read. Sizes 2, 3 and 4 make 9 values, or 144 bytes with a four-byte int.
    if (!fitsInMemory(values, kBytesPerValue, limit)) reader.fail("a domain size that fits in memory");
  }
  return sizes;
}

std::vector<int> readScope(TokenReader& reader, int length, int variables, std::optional<int> child) {
  std::vector<int> scope;
  std::set<int> seen;
  while (isize(scope) < length) {
    const int var = reader.readInt("a variable index", 0, variables - 1);
    // Without a child the first comparison is false for any index.
    if (var == child || !seen.insert(var).second) reader.fail("a variable that is not yet in the scope");
    scope.push_back(var);
  }
  if (child) scope.push_back(*child);
  return scope;
}

int readErgoVariableCount(TokenReader& reader) {
  reader.skipComments(kErgoComment);
  return reader.readInt("the number of variables", 1, TokenReader::kMaxInt);
}

std::vector<std::vector<int>> readErgoFamilies(TokenReader& reader, int variables) {
  std::vector<std::vector<int>> families;
  while (isize(families) < variables) {
    reader.skipComments(kErgoComment);
    const int parents = reader.readInt("the number of parents", 0, variables - 1);
    // Families come in variable order, so the count so far is the child's index. Variable 2 with
    // parents 0 and 1 gives {0, 1, 2}, child last.
    families.push_back(readScope(reader, parents, variables, isize(families)));
  }
  return families;
}

}  // namespace skeinwalk
