/*
 * Writes one line to standard error and ends the process: a failed check aborts, while refused
 * input and exhausted memory leave through exitWith with status 1.
 */
#include "support/Check.h"

#include <cstdlib>
#include <iostream>

namespace skeinwalk {

void failCheck(const char* condition, const char* file, int line) {
  std::cerr << file << ':' << line << ": check failed: " << condition << '\n';
  std::abort();
}

void fatal(const std::string& message) {
  std::cerr << "Error: " << message << '\n';
  exitWith(1);
}

void failOutOfMemory() {
  std::cerr << "Error: out of memory\n";
  exitWith(1);
}

}  // namespace skeinwalk
