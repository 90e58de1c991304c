#include "src/input/InputManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Orbin::InputSystem {

void InputManager::created() {
    SceneSingleton::created();
    // A second manager is being destroyed: it must not rewire the trigger the first one serves.
    if (Instance() != this) return;

    PointerEventTrigger* trigger = eventTrigger.get();
    if (trigger) {
        trigger->triggers().clear();
    } else {
        engine::log::error(displayName() + ": field \"eventTrigger\" is not set; no pointer events will reach the game");
    }
    for (PointerEventTriggerType type : kAllPointerEventTriggerTypes) {
        auto entry = std::make_unique<Entry>();
        if (trigger) {
            PointerEventTrigger::Entry forward;
            forward.eventID = type;
            // Dropped once this manager is gone, so the trigger never calls into a freed entry.
            forward.callback.subscribe(*this, [target = entry.get()](engine::PointerEventData& e) { target->OnTrigger(e); });
            trigger->triggers().push_back(std::move(forward));
        }
        inputTriggers.emplace(type, std::move(entry));
    }
}

InputManager::Entry& InputManager::operator[](PointerEventTriggerType eventId) const {
    auto it = inputTriggers.find(eventId);
    if (it == inputTriggers.end()) {
        throw std::out_of_range("InputManager has no entry for pointer event type " +
                                std::to_string(static_cast<int>(eventId)));
    }
    return *it->second;
}

}  // namespace Orbin::InputSystem
