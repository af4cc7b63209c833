#include <cstdlib>

#include "support/Check.h"

namespace skeinwalk {

// Alone in its file, so that a fuzzer can link a version that survives a refused input.
void exitWith(int status) { std::exit(status); }

}  // namespace skeinwalk
