#include <new>

#include "driver/Driver.h"
#include "support/Check.h"

int main(int argc, char** argv) {
  std::set_new_handler([] { skeinwalk::failOutOfMemory(); });
  skeinwalk::Driver driver;
  driver.readEnvironment();
  driver.readParameters(argc, argv);
  driver.run();
  return 0;
}
