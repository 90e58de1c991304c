#pragma once
// Which pointers are down and where, as the raw pointer stream says; and the gate every raw
// event passes on its way into the runtime's queue, so the input systems only ever see events a
// screen could give.
//
// A raw event comes from a window, a script, the autoplay bot or a test, and may carry anything
// its type can hold. admit() makes it sane or refuses it:
//  - a negative pointer id is refused (0 is the mouse, fingers count from 1);
//  - a position that is not finite (NaN, infinity) is taken as the pointer's last place when it
//    has one, else the event is refused: an up with a broken position still lifts its finger;
//  - every position is clamped onto the screen, 0 … width − 1 and 0 … height − 1 (a mouse dragged
//    out of the window, a finger at a million pixels): nothing downstream meets a point off it;
//  - a finger that is not down cannot move, and a pointer that is not down cannot come up: such
//    events are refused (the mouse moves without a button to hover; those are kept).
// liftAll() gives an up for every pointer that is down, where it last was, and forgets them: a
// window losing focus must never leave a finger held for ever.

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "engine/scene/PointerEvent.h"

namespace engine {

class PointerTracker {
public:
    /// Makes `event` sane (see above) and records what it does; false when it is refused and
    /// must not be handed on.
    bool admit(PointerEvent& event);
    /// An up for every pointer that is down, at its last place (clamped onto the screen as it
    /// is now), in id order; afterwards no pointer is down.
    std::vector<PointerEvent> liftAll();

    bool isDown(int id) const { return down_.count(id) != 0; }
    std::size_t downCount() const { return down_.size(); }
    /// Events refused or taken at a last place since the start, for tests and logs.
    std::size_t repaired() const { return repaired_; }
    /// The next broken event is logged again (the runtime calls this once a frame, so a flood of
    /// them is one warning a frame, not one per event).
    void newFrame() { warned_ = false; }

private:
    /// Logs the first broken event since newFrame().
    void warn(const PointerEvent& event, const char* what);

    std::map<int, Vec2> down_;          ///< pointers down → where each last was
    std::optional<Vec2> mouse_;         ///< where the mouse last was, down or not
    std::size_t repaired_ = 0;          ///< events refused or repaired
    bool warned_ = false;               ///< a broken event was logged since newFrame()
};

}  // namespace engine
