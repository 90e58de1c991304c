#pragma once
// A recorded or written sequence of pointer events for headless runs: JSON lines of
//   {"t": seconds, "type": "down"|"move"|"up", "id": n, "x": px, "y": px}
// with screen pixels, origin at the bottom left.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/PointerEvent.h"

namespace engine {

struct TimedPointerEvent {
    double time = 0;     ///< real seconds since the run started
    PointerEvent event;  ///< what happens then
};

/// The events, in file order. Nothing, with the reason in `error`, when the file is a directory
/// or cannot be read, or a line (named with its number) is not a pointer event: not a JSON
/// object, a number out of range or not finite, an id that is not a whole number from 0, or a
/// time that is negative or earlier than the line before.
std::optional<std::vector<TimedPointerEvent>> readPointerScript(const std::filesystem::path& file, std::string& error);

}  // namespace engine
