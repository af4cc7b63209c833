#pragma once

#include <zlib.h>

#include <string>
#include <vector>

#include "sat/cdcl/Solver.h"

// Reads DIMACS CNF, plain or gzip-compressed, into a `Solver`. Whatever cannot be read to its end, a missing
// file and a damaged stream included, gets a "PARSE ERROR!" line on standard error and exit status 3. A
// formula that names more variables than memory could hold gets a line that says so, and the same status.

namespace skeinwalk {

/// The bytes of a zlib stream, read in blocks.
class StreamBuffer {
 public:
  static constexpr int kEnd = -1;

  explicit StreamBuffer(gzFile source);

  /// A byte, or `kEnd`.
  int current() const { return position_ < filled_ ? buffer_[position_] : kEnd; }
  void advance();

 private:
  void refill();

  gzFile source_;
  std::vector<unsigned char> buffer_;
  int position_ = 0;
  int filled_ = 0;
};

int parseInt(StreamBuffer& in);

/// Creates the variables as the clauses name them; the counts of the problem line are not used.
void parse_DIMACS(gzFile in, Solver& solver);

void loadDimacs(const std::string& path, Solver& solver);

}  // namespace skeinwalk
