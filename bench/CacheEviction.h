#pragma once
// Frames timed from cold caches, for the benchmarks that show how cost grows with a crowd.
//
// A small scene stays in the processor's caches from one frame to the next and a large one does
// not: timed warm, the small scene reads its memory from the caches and the large one from main
// memory, so the large one looks dearer per object than its work is. Timed after an eviction,
// every size reads its memory from main memory alike, and what is left of the growth is the
// work. The benchmarks report both.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace bench {

/// Bytes written to evict: twice the largest last-level cache of the machines we measure on
/// (32 MiB), so nothing of a frame is left in any cache.
inline constexpr std::size_t kEvictionBytes = std::size_t{64} << 20;

/// Writes one byte of every 64 (a cache line) of a buffer of kEvictionBytes, so whatever the
/// next frame reads comes from main memory. Call it outside the timed part.
inline void evictCaches() {
    static std::vector<unsigned char> buffer(kEvictionBytes);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

}  // namespace bench
