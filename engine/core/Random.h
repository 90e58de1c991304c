#pragma once
// Seeded random numbers; one stream for the whole game so a seed replays a run exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t value) { engine().seed(value); }
    /// Uniform integer in [min, maxExclusive); min when the range is empty.
    static int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine());
    }
    /// Uniform float in [min, max].
    static float range(float min, float max) {
        if (max <= min) return min;
        return min + (max - min) * static_cast<float>(engine()() >> 40) / static_cast<float>((1ULL << 24) - 1);
    }
    /// Uniform float in [0, 1].
    static float value() { return range(0.0f, 1.0f); }

private:
    static std::mt19937_64& engine() {
        static std::mt19937_64 e{0x7a72'7665'78ULL};
        return e;
    }
};

}  // namespace engine
