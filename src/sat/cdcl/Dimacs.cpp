/*
 * Turns DIMACS text into solver clauses in one pass, looking a single byte ahead. `loadDimacs`
 * opens the file, `parse_DIMACS` picks a reader by the first byte after white space, and the
 * clause loader grows the solver just before a literal needs a new variable. Errors are not
 * returned to the caller: whatever finds one prints a line and ends the process.
 */
#include "sat/cdcl/Dimacs.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>

#include "support/Check.h"
#include "support/Memory.h"

namespace skeinwalk {
namespace {

constexpr int kBlockSize = 1 << 16;

/// The end of the input shows as the byte 0xFF.
[[noreturn]] void failAt(int character) {
  std::cout.flush();
  std::cerr << "PARSE ERROR! Unexpected char: " << static_cast<char>(character) << '\n';
  exitWith(3);
}

bool isDigit(int character) { return character >= '0' && character <= '9'; }

void skipWhiteSpace(StreamBuffer& in) {
  while ((in.current() >= '\t' && in.current() <= '\r') || in.current() == ' ') in.advance();
}

void skipComment(StreamBuffer& in) {
  while (in.current() != '\n' && in.current() != '\0' && in.current() != StreamBuffer::kEnd) in.advance();
}

void skipProblemLine(StreamBuffer& in) {
  for (const char expected : std::string_view("p cnf")) {
    if (in.current() != expected) failAt(in.current());
    in.advance();
  }
  // The counts are read only to get past them, but must still be well-formed numbers.
  parseInt(in);
  parseInt(in);
}

/// What a solver variable takes at least: two watch lists, its value, reason, level, activity, three flags
/// and its place in the decision heap.
constexpr std::size_t kBytesPerVariable = 2 * sizeof(vec<Clause*>) + sizeof(lbool) + sizeof(void*) +
                                          sizeof(int) + sizeof(double) + 3 + 2 * sizeof(int);

/// Creates the variables as the clauses name them, as far as memory could hold them.
class ClauseLoader {
 public:
  explicit ClauseLoader(Solver& solver)
      : solver_(solver),
        most_variables_(std::min<std::uint64_t>(kMaxSatVariables, memoryLimitBytes() / kBytesPerVariable)) {}

  void read(StreamBuffer& in) {
    clause_.clear();
    // A clause ends at its 0, not at the line's end, so it may span lines. Input that stops before
    // the 0 fails in `parseInt`.
    for (int number = parseInt(in); number != 0; number = parseInt(in)) {
      // DIMACS numbers start at 1, so literal -7 needs seven variables.
      if (std::abs(number) > solver_.variableCount()) grow(std::abs(number));
      clause_.push(Lit::fromDimacs(number));
    }
    solver_.addClause(clause_);
  }

 private:
  void grow(int count) {
    // Tested before the solver grows, so that one huge number gives a message instead of a failed
    // allocation.
    if (static_cast<std::uint64_t>(count) > most_variables_) {
      std::cout.flush();
      std::cerr << "Error: the formula names " << count << " variables, more than memory can hold\n";
      exitWith(3);
    }
    solver_.growVariablesTo(count);
  }

  Solver& solver_;
  std::uint64_t most_variables_;
  vec<Lit> clause_;
};

}  // namespace

StreamBuffer::StreamBuffer(gzFile source) : source_(source), buffer_(kBlockSize) {
  if (source == nullptr) failAt(kEnd);
  refill();
}

void StreamBuffer::advance() {
  if (++position_ >= filled_) refill();
}

void StreamBuffer::refill() {
  position_ = 0;
  // At the end of the input this gives 0 bytes, which makes `current` return `kEnd`, also after
  // further calls of `advance`.
  filled_ = gzread(source_, buffer_.data(), kBlockSize);
  int status = Z_OK;
  gzerror(source_, &status);  // A stream that is cut short shows only here.
  if (filled_ < 0 || status != Z_OK) failAt(kEnd);
}

int parseInt(StreamBuffer& in) {
  skipWhiteSpace(in);
  const bool negative = in.current() == '-';
  if (negative || in.current() == '+') in.advance();
  if (!isDigit(in.current())) failAt(in.current());
  std::int64_t number = 0;
  for (; isDigit(in.current()); in.advance()) {
    number = number * 10 + (in.current() - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the number.
    // -2147483648 is refused too, which keeps `std::abs` in the clause loader defined.
    if (number > std::numeric_limits<int>::max()) failAt(in.current());
  }
  return static_cast<int>(negative ? -number : number);
}

void parse_DIMACS(gzFile in, Solver& solver) {
  StreamBuffer buffer(in);
  ClauseLoader loader(solver);
  for (skipWhiteSpace(buffer); buffer.current() != StreamBuffer::kEnd; skipWhiteSpace(buffer)) {
    if (buffer.current() == 'c') {
      skipComment(buffer);
    } else if (buffer.current() == 'p') {
      skipProblemLine(buffer);
    } else {
      loader.read(buffer);
    }
  }
}

void loadDimacs(const std::string& path, Solver& solver) {
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(path.c_str(), "rb"), gzclose);
  // Does not stop here: the null stream goes on to the `StreamBuffer` constructor, which prints
  // the parse error and exits.
  if (in == nullptr) std::cerr << "Error: " << path << ": cannot open the file\n";
  parse_DIMACS(in.get(), solver);
}

}  // namespace skeinwalk
