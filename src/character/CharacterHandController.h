#pragma once
// The first-person hand's pose, in step with the interaction controller: the pistol grip while
// something is held, the reaching grab pose while an item flies in, a fist when the hand is
// empty. Every IK pass pins the right hand to the held thing's grip point, or to the fist anchor
// when nothing is held (so while an item flies in, the grab pose reaches for the fist anchor).
//
// Order: the starting pose is set in started() (played at once, no cross-fade), after the
// interaction controller took its starting item in its own started(): the controller sits on
// the player's root, created and started before the hand below it. Later poses cross-fade.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/character/CharacterHandData.h"
#include "src/shared/IInteractable.h"

namespace Tarvex::Runtime::CharacterSystem {

class Character;
class InteractionController;

class CharacterHandController : public engine::Component, public engine::AnimatorIKListener {
public:
    std::shared_ptr<CharacterHandData> data;  ///< the gesture settings

    static void describe(engine::Fields<CharacterHandController>& f) { f.add("data", &CharacterHandController::data); }

    /// The settings in use (the code defaults when none are set).
    const CharacterHandData& Data() const;
    void onAnimatorIK(int layer) override;

protected:
    void created() override;
    void started() override;
    void destroying() override;

private:
    void PullHandler();
    void GrabHandler(IInteractable& interactable);
    void ThrowHandler();
    InteractionController* Interaction() const;

    engine::Ref<engine::Animator> animator_;  ///< on the same object, taken at creation
    engine::Ref<Character> character_;        ///< this object's or the nearest ancestor's
    engine::Ref<InteractionController> subscribedTo_;  ///< whose events the handlers are on
};

}  // namespace Tarvex::Runtime::CharacterSystem
