#include <csignal>
#include <new>

#include "driver/Driver.h"
#include "support/Check.h"

namespace {

// A build that checks for leaks frees everything at the end, so that the check still sees what a run made.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKEINWALK_CHECKS_LEAKS
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SKEINWALK_CHECKS_LEAKS)
constexpr bool kChecksLeaks = true;
#else
constexpr bool kChecksLeaks = false;
#endif

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler([] { skeinwalk::failOutOfMemory(); });
  // A reader of the progress lines that goes away must not take the answer with it: those lines are then
  // dropped, while a failure to write the answer file is still an error.
  std::signal(SIGPIPE, SIG_IGN);
  skeinwalk::Driver driver;
  driver.ends_process_when_answered = !kChecksLeaks;
  driver.readEnvironment();
  driver.readParameters(argc, argv);
  driver.run();
  return 0;
}
