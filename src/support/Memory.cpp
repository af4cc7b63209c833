#include "support/Memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace skeinwalk {

// Alone in its file, so that a fuzzer can link a version that keeps within its own limits.
std::uint64_t memoryLimitBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  std::uint64_t limit =
      pages > 0 && page_size > 0 ? static_cast<std::uint64_t>(pages) * page_size : UINT64_MAX;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit bound{};
    if (getrlimit(resource, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY) {
      limit = std::min<std::uint64_t>(limit, bound.rlim_cur);
    }
  }
  return limit;
}

}  // namespace skeinwalk
