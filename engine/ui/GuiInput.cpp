/*
 * Turns a frame's pointer events into two lists: presses still held, and presses that ended. A
 * down opens an entry, moves update it, and an up turns it into a release that keeps the starting
 * point. Held entries last across frames, while releases live until the next feed.
 */
#include "engine/ui/GuiInput.h"

#include <algorithm>

namespace engine {

void GuiInput::feed(const std::vector<PointerEvent>& events) {
    releases_.clear();
    for (const PointerEvent& e : events) {
        auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.id == e.id; });
        switch (e.type) {
            case PointerEvent::Type::down:
                // A second down without an up (a lost event) starts the press again.
                if (held != held_.end()) {
                    *held = Held{e.id, e.position, e.position};
                } else {
                    held_.push_back(Held{e.id, e.position, e.position});
                }
                break;
            case PointerEvent::Type::move:
                if (held != held_.end()) held->position = e.position;
                break;
            case PointerEvent::Type::up:
                if (held != held_.end()) {
                    // The start point is copied out before the erase, which invalidates the
                    // iterator.
                    releases_.push_back(Release{e.id, held->down, e.position});
                    held_.erase(held);
                }
                break;
        }
    }
}

void GuiInput::reset() {
    held_.clear();
    releases_.clear();
}

}  // namespace engine
