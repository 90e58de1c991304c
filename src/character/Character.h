#pragma once
// The player character's root component: owns the player's health, carries the gameplay camera
// while the level is played, registers with the level before its first frame, ends the level as
// lost when health runs out, and when the level finishes stops the player's movement and hands
// the camera back to the camera manager.

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/character/CharacterData.h"
#include "src/shared/IDamageable.h"

namespace Tarvex::Runtime::CharacterSystem {

class TimeController;
class InteractionController;
class FirstPersonController;

class Character : public engine::Component, public IDamageable {
public:
    /// The scene tag of the player's object.
    static constexpr std::string_view characterTagRef = "Player";

    /// Raised after each hit the living character takes, with the character and its new health.
    engine::Event<Character&, float> onHealthChange;

    engine::Ref<engine::Transform> cameraAnchor;   ///< where the gameplay camera sits
    std::shared_ptr<CharacterData> characterData;  ///< the player's settings

    static void describe(engine::Fields<Character>& f) {
        f.add("cameraAnchor", &Character::cameraAnchor);
        f.add("characterData", &Character::characterData);
    }

    /// Subtracts the damage (unclamped) and raises onHealthChange; at 0 or less the level ends as
    /// lost. A dead character ignores it.
    void ReceiveDamage(float damage) override;
    virtual bool IsAlive() const { return isAlive_; }
    float Health() const { return health_; }
    const CharacterData* GetCharacterData() const { return characterData.get(); }
    TimeController* GetTimeController() const { return timeController_.get(); }
    InteractionController* GetInteractionController() const { return interactionController_.get(); }
    FirstPersonController* GetFirstPersonController() const { return firstPersonController_.get(); }

protected:
    void created() override;
    void started() override;
    void destroying() override;

    bool isAlive_ = false;  ///< written only by the character (and subclasses)
    float health_ = 0.0f;   ///< not clamped; may go below 0

private:
    void LevelFinishedHandler(bool won, int place, int level);

    engine::Ref<TimeController> timeController_;                ///< sibling, taken at creation
    engine::Ref<InteractionController> interactionController_;  ///< sibling, taken at creation
    engine::Ref<FirstPersonController> firstPersonController_;  ///< sibling, taken at creation
};

}  // namespace Tarvex::Runtime::CharacterSystem
