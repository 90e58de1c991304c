#pragma once
// The player character's root component: carries the gameplay camera while the level is
// played, registers with the level before its first frame, and hands the camera back to the
// camera manager when the level finishes. (Health and damage build on this.)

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
    void created() override;
    void started() override;
    void destroying() override;

private:
    void LevelFinishedHandler(bool won, int place, int level);
};

}  // namespace Tarvex::Runtime::CharacterSystem
