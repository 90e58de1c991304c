#include "engine/anim/NameHash.h"

#include <cstdint>

namespace engine {

int nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);  // two's complement since C++20
}

}  // namespace engine
