#pragma once
// The player's tap interactions. For now it holds the tag lists that every grab and damage rule
// walks, in order, before looking up the matching interface on the object hit or touched.

#include <array>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class InteractionController : public engine::Component {
public:
    /// Tags a tap may grab.
    static constexpr std::array<std::string_view, 1> interactableTagRefs{"Item"};
    /// Tags a punch or a bullet may hurt.
    static constexpr std::array<std::string_view, 4> damageableTagRefs{"Item", "Bullet", "Enemy", "Player"};
    /// Tags whose touch hurts an item or an enemy.
    static constexpr std::array<std::string_view, 2> damageProviderTagRefs{"Item", "Bullet"};
    /// Tags a landed item hurts by touching.
    static constexpr std::array<std::string_view, 1> charactersTagRefs{"Player"};
    /// Tags a game zone's trigger reacts to.
    static constexpr std::array<std::string_view, 1> playersTagRefs{"Player"};

    static void describe(engine::Fields<InteractionController>&) {}
};

}  // namespace Tarvex::Runtime::CharacterSystem
