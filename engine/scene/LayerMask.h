#pragma once
// A set of the 32 layers.

#include <cstdint>

namespace engine {

struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;  ///< bit i: layer i is in the set

    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask all() { return {0xFFFFFFFFu}; }
    static LayerMask none() { return {0u}; }
    static LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
