/*
 * Ends the process on a fatal error; a null message leaves just the prefix, without a newline.
 */
#include "sat/dpll/Debug.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {

const Debug Debug::xDebugger{};

void Debug::vErrorReport(const char* aMessage_) {
  std::cout << "Fatal error: ";
  if (aMessage_ != nullptr) std::cout << aMessage_ << '\n';
  std::cout.flush();
  exitWith(1);
}

}  // namespace skeinwalk
