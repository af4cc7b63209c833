#pragma once

#include <optional>
#include <vector>

#include "support/TokenReader.h"

// The records that give a network its shape, as the UAI, Ergo and VIB formats share them. Lists grow as
// their items are read, so that a damaged count takes no memory.

namespace skeinwalk {

/// In an Ergo file, a line that begins with this may stand before any record.
inline constexpr char kErgoComment = '/';

/// `comment` begins the lines that may stand between the sizes.
std::vector<int> readDomainSizes(TokenReader& reader, int variables, std::optional<char> comment = {});

/// Reads `length` different indices below `variables`. A `child` must not be among them, and is appended.
std::vector<int> readScope(TokenReader& reader, int length, int variables, std::optional<int> child = {});

int readErgoVariableCount(TokenReader& reader);
/// For each variable, its parents as listed and then the variable itself.
std::vector<std::vector<int>> readErgoFamilies(TokenReader& reader, int variables);

}  // namespace skeinwalk
