/*
 * Keeps two records of raw pointer input: down_ maps each held pointer to its last place, and
 * mouse_ remembers the mouse even with no button held. admit() first settles the position, then
 * applies the event to these records, so the order in which events are admitted matters. liftAll()
 * empties down_ and hands back the matching ups. The screen size is read at the time of each call.
 */
#include "engine/scene/PointerTracker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Text.h"

namespace engine {
namespace {

bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Pixel indices end one short of the size: at a width of 1920, an x of 2500 becomes 1919. Clamping
// would let NaN through, so admit() tests finite() first.
Vec2 onScreen(const Vec2& v) {
    return {std::clamp(v.x, 0.0f, static_cast<float>(Screen::width() - 1)),
            std::clamp(v.y, 0.0f, static_cast<float>(Screen::height() - 1))};
}

}  // namespace

void PointerTracker::warn(const PointerEvent& event, const char* what) {
    ++repaired_;
    // The count above covers each broken event; only the log line is limited. Clamped places and
    // refused moves or ups never get here.
    if (warned_) return;
    warned_ = true;
    log::warning("pointer " + std::to_string(event.id) + " " + pointerTypeName(event.type) + " at (" + text::formatFloat(event.position.x) +
                 ", " + text::formatFloat(event.position.y) + "): " + what + " (further such events this frame are not logged)");
}

bool PointerTracker::admit(PointerEvent& event) {
    if (event.id < 0) {
        warn(event, "a pointer id below 0 is no pointer; the event is dropped");
        return false;
    }
    const auto down = down_.find(event.id);
    if (!finite(event.position)) {
        std::optional<Vec2> last;
        if (down != down_.end()) {
            last = down->second;
        } else if (event.id == 0) {
            last = mouse_;
        }
        if (!last) {
            warn(event, "not a place on the screen, and the pointer has no last place; the event is dropped");
            return false;
        }
        warn(event, "not a place on the screen; taken where the pointer last was");
        event.position = *last;
    }
    event.position = onScreen(event.position);

    switch (event.type) {
        case PointerEvent::Type::down:
            // A second down for a held pointer is admitted and just replaces its place.
            down_[event.id] = event.position;
            break;
        case PointerEvent::Type::move:
            if (down != down_.end()) {
                down->second = event.position;
            } else if (event.id != 0) {
                return false;  // a finger that is not down cannot move
            }
            break;
        case PointerEvent::Type::up:
            if (down == down_.end()) return false;  // nothing to lift
            down_.erase(down);
            break;
    }
    if (event.id == 0) mouse_ = event.position;
    return true;
}

std::vector<PointerEvent> PointerTracker::liftAll() {
    std::vector<PointerEvent> ups;
    ups.reserve(down_.size());
    for (const auto& [id, place] : down_) {
        PointerEvent up;
        up.type = PointerEvent::Type::up;
        up.id = id;
        up.position = onScreen(place);
        ups.push_back(up);
        // Clearing down_ loses the mouse's entry, so its place is saved for a later event with a
        // broken position.
        if (id == 0) mouse_ = up.position;
    }
    down_.clear();
    return ups;
}

}  // namespace engine
