/*
 * Gets a part number for each vertex by having the hypergraph file cut and then reading the result
 * file back. The old result goes first, then a partitioner runs, and its output is read only if
 * the run reports success. Whatever is still missing after that becomes part 0.
 */
#include "inference/PartitionerCall.h"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "inference/Partitioner.h"
#include "support/ChildProcess.h"
#include "support/Containers.h"
#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

constexpr const char* kProgram = "./shmetis";
constexpr const char* kProgramOutput = "t";
constexpr int kImbalance = 30;

bool runPartitioner(int parts) {
  if (access(kProgram, F_OK) == 0) {
    return runProgram({kProgram, kHypergraphFile, std::to_string(parts), std::to_string(kImbalance)},
                      kProgramOutput);
  }
  partitionFile(kHypergraphFile, parts, kImbalance);
  return true;
}

/// As many of the part numbers as the file has.
std::vector<int> readPartition(const std::string& path, int vertices, int parts) {
  std::vector<int> partition;
  std::optional<TokenReader> reader = TokenReader::tryOpen(path);
  // A missing file gives an empty vector and a short one a short vector; numbers beyond the last
  // vertex are not read.
  while (reader && !reader->atEnd() && isize(partition) < vertices) {
    partition.push_back(reader->readInt("a part with vertex_in_component[i] < num_components", 0, parts - 1));
  }
  return partition;
}

}  // namespace

std::vector<int> callPartitioner(int vertices, int parts) {
  const std::string path = partitionFileOf(kHypergraphFile, parts);
  // Without this, a run that wrote nothing could pass off an earlier result as its own.
  removeStaleFile(path);
  std::vector<int> partition;
  if (runPartitioner(parts)) partition = readPartition(path, vertices, parts);
  // With 5 vertices and 3 numbers read, the warning counts 2 of 5.
  if (isize(partition) < vertices) {
    std::cerr << "Warning: " << kProgram << " failed; " << vertices - isize(partition) << " of " << vertices
              << " vertices fall back to part 0\n";
    partition.resize(vertices, 0);
  }
  return partition;
}

}  // namespace skeinwalk
