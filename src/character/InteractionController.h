#pragma once
// What a tap on the screen does. With something in hand every tap is an action: an action burst
// of the time controller, then the held thing's own Interact (an item throws itself, a weapon
// shoots). With an empty hand the tap is a ray from the gameplay camera through the finger,
// limited to the reach: an "Item" within reach flies into the hand (the pull-in), an
// enemy-tagged thing within reach is punched. A dragged tap never acts.
//
// Order and clocks: the tap handler runs in the input phase; the pull-in's first pass runs
// inside the tap, each later pass right after a physics step, so the item moves once a step in
// scaled time. While it flies the time scale is locked at the grab time scale; on arrival the
// item is parented to the grab anchor, onGrab is raised, and only then is the lock released.
//
// The held thing and what it holds are drawn on the grab anchor's layer (the first-person layer
// that only the hand camera draws) and get their own layers back when thrown.
//
// Also owns the class-level tag lists every grab and damage rule walks, in order, before looking
// up the matching interface on the object hit or touched.

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerEventData.h"
#include "src/character/InteractionData.h"
#include "src/shared/IInteractable.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace Tarvex::Runtime::CharacterSystem {

class TimeController;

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

    engine::Event<> onPull;                 ///< an item starts flying into the hand
    engine::Event<IInteractable&> onGrab;   ///< an item arrived in the hand
    engine::Event<> onThrow;                ///< the held thing left the hand

    std::shared_ptr<InteractionData> data;     ///< the settings
    engine::Ref<engine::Transform> grabAnchor; ///< where a held item sits (its parent)
    engine::Ref<engine::Transform> fistAnchor; ///< where the empty hand reaches
    std::shared_ptr<engine::AudioClip> punchSound;  ///< played on a punch that lands (optional)
    std::shared_ptr<engine::AudioClip> throwSound;  ///< played as the held thing leaves the hand (optional)

    static void describe(engine::Fields<InteractionController>& f) {
        f.add("data", &InteractionController::data);
        f.add("grabAnchor", &InteractionController::grabAnchor);
        f.add("fistAnchor", &InteractionController::fistAnchor);
        f.add("punchSound", &InteractionController::punchSound);
        f.add("throwSound", &InteractionController::throwSound);
    }

    /// The settings in use (the code defaults when none are set).
    const InteractionData& Data() const;
    engine::Transform* FistAnchor() const { return fistAnchor.get(); }
    /// The held thing, or null (also once it has been destroyed).
    IInteractable* Interactable() const;
    /// The last tap that was not a drag (the held thing aims with it), or null before the first.
    const engine::PointerEventData* InteractEventData() const { return hasTapped_ ? &interactEventData_ : nullptr; }
    /// The same as Interactable().
    IInteractable* Held() const { return Interactable(); }
    /// A pull-in is under way.
    bool IsPulling() const { return grabRoutine_.running(); }
    /// Puts `item` in the hand at once, without a pull-in or an event (tools and tests): frozen,
    /// under the grab anchor keeping its world pose (where it is, without one), on its layer.
    void Hold(IInteractable& item);

    /// Called by the held thing as it leaves the hand: detaches it (keeping its world pose),
    /// gives it its own layers back, empties the hand and raises onThrow.
    void ThrowInteractable();
    /// The tap handler (subscribed to the input manager's PointerClick).
    void PointerClickHandler(engine::PointerEventData& eventData);

    /// True when the object's tag is in the list (walked in order).
    template <std::size_t N>
    static bool hasTagOf(const engine::SceneObject& object, const std::array<std::string_view, N>& tags) {
        for (std::string_view tag : tags) {
            if (object.compareTag(tag)) return true;
        }
        return false;
    }

    /// Holds an item still for a hand: its body kinematic without gravity, its collider off
    /// (the body and collider on the item's object). Enemies freeze their pistols the same way.
    static void Freeze(IInteractable& interactable);

protected:
    void created() override;
    void started() override;
    void destroying() override;

private:
    engine::Routine GrabRoutine(IInteractable* interactable);
    /// Holds `interactable` from now on and moves it (and below) onto the grab anchor's layer.
    void TakeHold(IInteractable& interactable);
    /// The pull-in ended without an item in hand: the lock goes, the hand is told it is empty.
    void EndPullWithoutItem();
    /// Plays a clip once from the player's audio source, when both are there.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

    engine::Ref<TimeController> timeController_;  ///< sibling, taken at creation
    engine::Ref<engine::AudioSource> audio_;       ///< sibling, taken at creation (for the sounds)
    IInteractable* interactable_ = nullptr;         ///< the held thing (valid while heldLife_ is)
    engine::Ref<engine::Component> heldLife_;       ///< the component that is the held thing
    std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> heldLayers_;  ///< held objects' own layers
    engine::RoutineHandle grabRoutine_;             ///< the running pull-in
    engine::PointerEventData interactEventData_;    ///< the last tap that was not a drag
    bool hasTapped_ = false;                        ///< interactEventData_ holds a tap
    bool subscribed_ = false;                       ///< the tap handler is on the input manager
};

}  // namespace Tarvex::Runtime::CharacterSystem
