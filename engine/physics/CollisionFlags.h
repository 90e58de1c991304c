#pragma once
// Which sides of a character capsule touched something during its last move.

namespace engine {

enum class CollisionFlags : unsigned {
    None = 0,
    Sides = 1,  ///< a wall or a slope too steep to walk
    Above = 2,  ///< a ceiling
    Below = 4   ///< ground it can stand on
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(CollisionFlags flags, CollisionFlags side) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(side)) != 0;
}

}  // namespace engine
