#include "src/input/PointerEventTrigger.h"

namespace Orbin::InputSystem {

void PointerEventTrigger::Execute(PointerEventTriggerType id, engine::PointerEventData& eventData) {
    const std::size_t count = m_Delegates.size();
    for (std::size_t i = 0; i < count && i < m_Delegates.size(); ++i) {
        if (m_Delegates[i].eventID != id) continue;
        // A listener may change the list; the raise works on its own copy of the listeners.
        PointerTriggerEvent callback = m_Delegates[i].callback;
        callback.raise(eventData);
    }
}

}  // namespace Orbin::InputSystem
