#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "model/CPT.h"
#include "model/GM.h"
#include "support/TokenReader.h"

// What the UAI, Ergo and VIB formats share beyond their structure records. All three list a table row-major:
// over the scope as the file lists it, the last variable fastest.
//
//     listed (y, z, x), two values each:   position  0  1  2  3  4  5  6  7
//                                          y         0  0  0  0  1  1  1  1
//                                          z         0  0  1  1  0  0  1  1
//                                          x         0  1  0  1  0  1  0  1
//
// A *family* is such a list whose last variable is the child of the others.

namespace skeinwalk {

/// A number in a file is a zero entry unless it exceeds this.
inline constexpr double kLargestZeroEntry = std::numeric_limits<double>::min();

inline constexpr std::string_view kFamilyCountCondition =
    "num_probabilities == (cond_num_values*cpt->marg_variable()->domain_size())";

/// Leaves the model with new variables of these sizes and no functions.
void startNetwork(GM& gm, const std::vector<int>& domain_sizes);

/// Reads a number that `condition` requires to be `number`; `meaning` says what it stands for.
void readExactly(TokenReader& reader, int number, std::string_view meaning, std::string_view condition);

/// The entries of a table, in the order of the file.
std::vector<Double> readEntries(TokenReader& reader, const Scope& listed);
/// The same after their count, which `condition` requires to be the table's size.
std::vector<Double> readCountedEntries(TokenReader& reader, const Scope& listed, std::string_view condition);

Function functionFromRowMajor(const Scope& listed, std::vector<Double> entries);
/// The rows stay as they are, normalised or not.
CPT cptFromRowMajor(const Scope& family, std::vector<Double> entries);
std::vector<Double> rowMajorEntries(const Function& function, const Scope& listed);

}  // namespace skeinwalk
