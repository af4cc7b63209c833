#pragma once

namespace skeinwalk {

struct Debug {
  /// Writes "Fatal error: " and the message to standard output and ends the process with status 1.
  [[noreturn]] static void vErrorReport(const char* aMessage_);

  static const Debug xDebugger;
};

}  // namespace skeinwalk
