#pragma once
// The hand pose an item calls for; stored and compared as a 32-bit integer.

#include <cstdint>

namespace Tarvex::Runtime::CharacterSystem {

enum class ItemAnimationType : std::int32_t {
    Pistol = 0,
    Item = 1,
};

}  // namespace Tarvex::Runtime::CharacterSystem
