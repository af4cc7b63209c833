#pragma once

#include <string>

// There are two kinds of failure. A broken invariant or a misused interface fails `ensure` and aborts.
// Bad input or a failed write goes to `fatal`: one line on standard error, then status 1.

namespace skeinwalk {

[[noreturn]] void failCheck(const char* condition, const char* file, int line);

/// Aborts unless `holds`, naming the caller's source file and `condition`. Active in every build.
inline void ensure(bool holds, const char* condition, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  if (!holds) [[unlikely]] {
    failCheck(condition, file, line);
  }
}

/// Writes "Error: " and the message to standard error and ends the process with status 1.
[[noreturn]] void fatal(const std::string& message);

/// `fatal` for a failed allocation; it needs no memory itself.
[[noreturn]] void failOutOfMemory();

/// The one way out of the process for everything that is refused.
[[noreturn]] void exitWith(int status);

}  // namespace skeinwalk
