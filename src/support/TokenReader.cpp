/*
 * Holds a whole text in memory and hands it out token by token. peek() moves position_ past white
 * space and records the token's start in token_start_; the reading methods call it first, then
 * look at currentToken() and advance position_ only over what they accept. A refused token
 * therefore stays where fail() can quote it and work out its line by counting the line ends before
 * it.
 */
#include "support/TokenReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "support/Check.h"

namespace skeinwalk {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// A short, printable form of a token, so that a message stays one readable line.
std::string quoted(std::string_view token) {
  constexpr std::size_t kLongest = 30;
  std::string shown(token.substr(0, kLongest));
  std::ranges::replace_if(
      shown, [](char c) { return c < ' ' || c > '~'; }, '?');
  return '"' + shown + (token.size() > kLongest ? "...\"" : "\"");
}

/// The length of the leading part of `token` that has the shape [sign] digits [. digits] [e [sign] digits].
std::size_t decimalLength(std::string_view token) {
  // Digits may be absent, so the shape is looser than a number: "1.5e3x" gives 5, but "1e" gives 2
  // and a lone "+" gives 1. readNumber leaves it to strtod to refuse the last two.
  std::size_t length = 0;
  const auto skipOne = [&](std::string_view any_of) {
    const bool found = length < token.size() && any_of.find(token[length]) != std::string_view::npos;
    length += found ? 1 : 0;
    return found;
  };
  const auto skipDigits = [&] {
    length = std::min(token.find_first_not_of("0123456789", length), token.size());
  };
  skipOne("+-");
  skipDigits();
  if (skipOne(".")) skipDigits();
  if (skipOne("eE")) {
    skipOne("+-");
    skipDigits();
  }
  return length;
}

}  // namespace

TokenReader::TokenReader(std::istream& in, std::string name) : name_(std::move(name)) {
  // The last block usually comes up short, which makes read() fail; gcount() still tells how many
  // characters arrived, so the tail is kept.
  std::array<char, 1 << 16> block{};
  while (in.read(block.data(), block.size()) || in.gcount() > 0) text_.append(block.data(), in.gcount());
}

std::optional<TokenReader> TokenReader::tryOpen(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  TokenReader reader(file, path);
  // A read error would otherwise pass for a shorter file.
  if (file.bad()) return std::nullopt;
  return reader;
}

TokenReader TokenReader::open(const std::string& path) {
  std::optional<TokenReader> reader = tryOpen(path);
  if (!reader) fatal(path + ":1: expected a file that can be read");
  return std::move(*reader);
}

int TokenReader::peek() {
  position_ = std::min(text_.find_first_not_of(kWhiteSpace, position_), text_.size());
  token_start_ = position_;
  // Through unsigned char, a byte of 0xFF becomes 255 and cannot be mistaken for kEnd, which is
  // -1.
  return position_ < text_.size() ? static_cast<unsigned char>(text_[position_]) : kEnd;
}

bool TokenReader::atLineEnd() const {
  // The line feed is left out of the skipped characters, so that the search stops at it. The end
  // of the text counts as a line end too.
  const std::size_t next = text_.find_first_not_of(" \t\v\f\r", position_);
  return next == std::string::npos || text_[next] == '\n';
}

void TokenReader::skipCharacter() {
  if (!atEnd()) ++position_;
}

void TokenReader::skipLine() {
  const std::size_t line_end = text_.find('\n', position_);
  position_ = line_end == std::string::npos ? text_.size() : line_end + 1;
}

void TokenReader::skipComments(char marker) {
  while (peek() == marker) skipLine();
}

std::string_view TokenReader::currentToken() const {
  const std::string_view rest = std::string_view(text_).substr(token_start_);
  return rest.substr(0, rest.find_first_of(kWhiteSpace));
}

// The view points into text_, so it must not outlive the reader. At the end of the text it is
// empty and position_ stays put.
std::string_view TokenReader::nextWord() {
  peek();
  const std::string_view word = currentToken();
  position_ += word.size();
  return word;
}

std::optional<int> TokenReader::nextInt() {
  peek();
  const std::string_view token = currentToken();
  // from_chars accepts a minus but no plus, so a leading plus is dropped. In "+-5" it stays, and
  // the token is refused.
  const std::string_view digits = token.substr(token.starts_with('+') && !token.starts_with("+-") ? 1 : 0);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole token has to be used up: "12x" is refused, as is a number too large for an int.
  // position_ then still stands at the token, which can be read in another way.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  position_ += token.size();
  return number;
}

std::string TokenReader::readWord(std::string_view expected) {
  const std::string_view word = nextWord();
  if (word.empty()) fail(expected);
  return std::string(word);
}

int TokenReader::readInt(std::string_view expected, int min, int max) {
  const std::optional<int> number = nextInt();
  if (!number || *number < min || *number > max) {
    fail(std::string(expected) + " (" + std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  return *number;
}

double TokenReader::readDouble(std::string_view expected) { return readNumber(expected, true); }

double TokenReader::readLastDouble(std::string_view expected) { return readNumber(expected, false); }

double TokenReader::readNumber(std::string_view expected, bool whole_token) {
  peek();
  const std::string_view token = currentToken();
  // Cutting out the decimal part first keeps strtod from taking forms that it also knows, such as
  // "inf" or hexadecimal.
  const std::string decimal(token.substr(0, decimalLength(token)));
  char* end = nullptr;
  const double number = std::strtod(decimal.c_str(), &end);
  // An overflow gives infinity and is refused here. With `whole_token` false, "2.5abc" yields 2.5
  // and leaves position_ at "abc".
  const bool converted = !decimal.empty() && *end == '\0' && std::isfinite(number);
  if (!converted || (whole_token && decimal.size() < token.size())) fail(expected);
  position_ += decimal.size();
  return number;
}

void TokenReader::fail(std::string_view expected) const {
  const std::string_view token = currentToken();
  // The end of the text belongs to its last line, not to the empty one after the last line end.
  const std::size_t counted = token.empty() && text_.ends_with('\n') ? token_start_ - 1 : token_start_;
  const auto line = 1 + std::ranges::count(std::string_view(text_).substr(0, counted), '\n');
  fatal(name_ + ':' + std::to_string(line) + ": expected " + std::string(expected) + ", found " +
        (token.empty() ? "the end of the file" : quoted(token)));
}

}  // namespace skeinwalk
