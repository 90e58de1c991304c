#include "engine/platform/ResidentMemory.h"

#include <fstream>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

std::optional<std::uint64_t> residentBytes() {
#if defined(__linux__)
    // statm: total program size, then the resident set, both in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) return std::nullopt;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    return resident * static_cast<std::uint64_t>(page);
#else
    return std::nullopt;
#endif
}

}  // namespace engine
