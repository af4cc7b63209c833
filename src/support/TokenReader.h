#pragma once

#include <cstddef>
#include <istream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace skeinwalk {

/// Reads the white-space separated tokens of a text. Every `read` operation either succeeds or ends the
/// process with one line such as
///
///     Error: model.cnf:3: expected a literal, found "x"
class TokenReader {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kMaxInt = std::numeric_limits<int>::max();

  /// Takes the rest of a stream; `name` stands for it in messages.
  TokenReader(std::istream& in, std::string name);

  /// Empty when the file cannot be opened or read.
  static std::optional<TokenReader> tryOpen(const std::string& path);
  static TokenReader open(const std::string& path);

  /// Skips white space and gives the next character without consuming it, or `kEnd`.
  int peek();
  bool atEnd() { return peek() == kEnd; }
  /// Whether the current line holds no further token.
  bool atLineEnd() const;
  void skipCharacter();
  /// Skips the rest of the current line, however long.
  void skipLine();
  /// Skips lines for as long as the next token begins with `marker`.
  void skipComments(char marker);

  /// Empty at the end of the text.
  std::string_view nextWord();
  /// Empty, with nothing consumed, unless the next token is a decimal int.
  std::optional<int> nextInt();

  std::string readWord(std::string_view expected);
  int readInt(std::string_view expected, int min, int max);
  int readCount(std::string_view expected) { return readInt(expected, 0, kMaxInt); }
  /// A finite decimal number. One too small for a double reads as zero.
  double readDouble(std::string_view expected);
  /// The same for the last number of a file, which any text may follow directly.
  double readLastDouble(std::string_view expected);

  /// Refuses the text at the token that was read or tried last.
  [[noreturn]] void fail(std::string_view expected) const;

 private:
  std::string_view currentToken() const;
  double readNumber(std::string_view expected, bool whole_token);

  std::string name_;
  std::string text_;
  std::size_t position_ = 0;
  std::size_t token_start_ = 0;
};

}  // namespace skeinwalk
