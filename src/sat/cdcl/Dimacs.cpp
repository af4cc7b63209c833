#include "sat/cdcl/Dimacs.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <string_view>

#include "support/TokenReader.h"

namespace skeinwalk {
namespace {

constexpr int kBlockSize = 1 << 16;

/// The end of the input shows as the byte 0xFF.
[[noreturn]] void failAt(int character) {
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
  parseInt(in);
  parseInt(in);
}

/// Holds clauses back for as long as they name far more variables than the input so far can justify, so
/// that one damaged number cannot take all memory.
class ClauseLoader {
 public:
  explicit ClauseLoader(Solver& solver) : solver_(solver) {}

  void read(StreamBuffer& in) {
    for (int number = parseInt(in); number != 0; number = parseInt(in)) {
      variables_ = std::max(variables_, std::abs(number));
      if (variables_ > kMaxSatVariables) failAt(in.current());
      held_.push_back(Lit::fromDimacs(number));
    }
    held_.push_back(lit_Undef);
    if (isBackedBy(variables_, in.bytesRead())) load();
  }

  bool holdsClauses() const { return !held_.empty(); }

 private:
  void load() {
    solver_.growVariablesTo(variables_);
    for (const Lit literal : held_) {
      if (literal != lit_Undef) {
        clause_.push(literal);
        continue;
      }
      solver_.addClause(clause_);
      clause_.clear();
    }
    held_.clear();
  }

  Solver& solver_;
  int variables_ = 0;
  std::vector<Lit> held_;  ///< `lit_Undef` ends a clause.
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
  filled_ = gzread(source_, buffer_.data(), kBlockSize);
  int status = Z_OK;
  gzerror(source_, &status);  // A stream that is cut short shows only here.
  if (filled_ < 0 || status != Z_OK) failAt(kEnd);
  bytes_read_ += filled_;
}

int parseInt(StreamBuffer& in) {
  skipWhiteSpace(in);
  const bool negative = in.current() == '-';
  if (negative || in.current() == '+') in.advance();
  if (!isDigit(in.current())) failAt(in.current());
  std::int64_t number = 0;
  for (; isDigit(in.current()); in.advance()) {
    number = number * 10 + (in.current() - '0');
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
  if (loader.holdsClauses()) {
    std::cerr << "Error: the formula names far more variables than it can mention\n";
    failAt(StreamBuffer::kEnd);
  }
}

void loadDimacs(const std::string& path, Solver& solver) {
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(path.c_str(), "rb"), gzclose);
  if (in == nullptr) std::cerr << "Error: " << path << ": cannot open the file\n";
  parse_DIMACS(in.get(), solver);
}

}  // namespace skeinwalk
