#include <csignal>
#include <new>

#include "driver/Driver.h"
#include "support/Check.h"

int main(int argc, char** argv) {
  std::set_new_handler([] { skeinwalk::failOutOfMemory(); });
  // A reader of the progress lines that goes away must not take the answer with it: those lines are then
  // dropped, while a failure to write the answer file is still an error.
  std::signal(SIGPIPE, SIG_IGN);
  skeinwalk::Driver driver;
  driver.ends_process_when_answered = true;
  driver.readEnvironment();
  driver.readParameters(argc, argv);
  driver.run();
  return 0;
}
