#pragma once
// The game's door to screen touches: one subscribable entry per pointer event type, fed by the
// PointerEventTrigger on the full-screen touch element, and the scene's main touch pad.
//
// Wiring happens once, at creation: the trigger's authored entries are discarded and one entry
// per type (ascending numeric order) is appended, each forwarding to this manager's entry of the
// same type. Subscribers that may outlive the manager check Instance() before unsubscribing.

#include <map>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"
#include "src/shared/SceneSingleton.h"
#include "src/input/PointerEventTrigger.h"
#include "src/input/PointerEventTriggerType.h"
#include "src/input/TouchPad.h"

namespace Orbin::InputSystem {

class InputManager final : public Orbin::Code::Extensions::SceneSingleton<InputManager> {
public:
    /// The listeners of one pointer event type.
    struct Entry {
        engine::UiEvent<engine::PointerEventData&> callback;  ///< subscribe here; raised in subscription order

        /// Raises callback with the record when anyone listens.
        void OnTrigger(engine::PointerEventData& eventData) {
            if (callback.hasSubscribers()) callback.raise(eventData);
        }
    };

    engine::Ref<TouchPad> mainTouchPad;             ///< the pad that drives movement
    engine::Ref<TouchPad> mainJoystick;             ///< a second pad, offered to whoever wants it
    engine::Ref<PointerEventTrigger> eventTrigger;  ///< on the full-screen touch element

    static void describe(engine::Fields<InputManager>& f) {
        f.add("mainTouchPad", &InputManager::mainTouchPad);
        f.add("mainJoystick", &InputManager::mainJoystick);
        f.add("eventTrigger", &InputManager::eventTrigger);
    }

    /// The entry of a type; throws std::out_of_range for a value that is not one of the types.
    Entry& operator[](PointerEventTriggerType eventId) const;
    TouchPad* MainTouchPad() const { return mainTouchPad.get(); }
    TouchPad* MainJoystick() const { return mainJoystick.get(); }

private:
    void created() override;

    /// One entry per type, filled at creation; the entries live as long as the manager.
    std::map<PointerEventTriggerType, std::unique_ptr<Entry>> inputTriggers;
};

}  // namespace Orbin::InputSystem
