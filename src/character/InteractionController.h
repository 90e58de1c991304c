#pragma once
// The player's tap interactions. It holds the tag lists that every grab and damage rule walks,
// in order, before looking up the matching interface on the object hit or touched.
//
// What is here so far: the held item (the first IInteractable below the player at its start,
// frozen in the hand), a tap (a click that is not a drag) while holding it sets the time
// controller's locker and hands the tap to the item's Interact, and ThrowInteractable releases
// it. The grab's pull-in and the punch come with the rest of the controller.

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerEventData.h"
#include "src/character/InteractionData.h"
#include "src/shared/IInteractable.h"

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

    /// Raised when the held item leaves the hand by a throw.
    engine::Event<> onThrow;

    std::shared_ptr<InteractionData> data;  ///< reach, grab, throw and punch settings
    engine::Ref<engine::Transform> grabAnchor;  ///< where held items sit
    engine::Ref<engine::Transform> fistAnchor;  ///< where the fist lands

    static void describe(engine::Fields<InteractionController>& f) {
        f.add("data", &InteractionController::data);
        f.add("grabAnchor", &InteractionController::grabAnchor);
        f.add("fistAnchor", &InteractionController::fistAnchor);
    }

    /// The settings, or the code defaults when none are set.
    const InteractionData& Data() const;
    /// The tap being handled: set while a tap is handed to the held item; null outside one.
    engine::PointerEventData* InteractEventData() const { return interactEventData_; }
    /// What the hand holds now, or null.
    IInteractable* Held() const;
    /// Puts `item` in the hand, frozen (kinematic, no gravity, collider off): under the grab
    /// anchor, keeping its world pose; without one it stays where it is.
    void Hold(IInteractable& item);
    /// Releases the held item: clears its parent, forgets it and raises onThrow.
    void ThrowInteractable();
    /// The tap handler (a pointer click); a drag is ignored.
    void PointerClickHandler(engine::PointerEventData& eventData);

protected:
    void started() override;
    void destroying() override;

private:
    engine::Ref<IInteractable> held_;                        ///< what the hand holds
    engine::PointerEventData* interactEventData_ = nullptr;  ///< the tap being handled
};

}  // namespace Tarvex::Runtime::CharacterSystem
