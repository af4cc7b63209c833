#pragma once

#include <vector>

namespace skeinwalk {

/// The partitioner's input, in the working directory.
inline constexpr const char* kHypergraphFile = "tmp.hgr";

/// Has `kHypergraphFile` cut into `parts`: by the program ./shmetis when it is there, and otherwise by our
/// own partitioner. Gives the part of each vertex. Those that a failed run leaves without one go to part 0,
/// with a warning; a part number out of range ends the process.
std::vector<int> callPartitioner(int vertices, int parts);

}  // namespace skeinwalk
