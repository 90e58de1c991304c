#pragma once
// How much memory the process holds in RAM now: its resident set, read from the operating
// system (on Linux the second field of /proc/self/statm, in pages, times the page size).

#include <cstdint>
#include <optional>

namespace engine {

/// The process's resident set in bytes now; nothing where the system does not say.
std::optional<std::uint64_t> residentBytes();

}  // namespace engine
