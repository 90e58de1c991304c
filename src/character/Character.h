#pragma once
// The player character's root component: registers with the level before its first frame.
// (Health, damage and the camera hand-over build on this.)

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class Character : public engine::Component {
public:
    /// Raised with the character and its new health.
    engine::Event<Character&, float> onHealthChange;

    engine::Ref<engine::Transform> cameraAnchor;  ///< where the gameplay camera sits

    static void describe(engine::Fields<Character>& f) { f.add("cameraAnchor", &Character::cameraAnchor); }

protected:
    void started() override;
};

}  // namespace Tarvex::Runtime::CharacterSystem
