#pragma once
// The CPU time of the calling thread, for benchmarks that time their parts by hand. On a machine
// shared with other work, a wall clock also counts the time the thread waited for a core; this
// counts only the time it ran, so parts timed in turns compare fairly.

#include <ctime>

namespace bench {

/// Seconds of CPU time this thread has used so far.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
