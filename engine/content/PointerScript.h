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

/// The events in time order (stable for equal times); nothing, with the file and line of the
/// first bad line in `error`, when the file cannot be read or a line is not a pointer event.
std::optional<std::vector<TimedPointerEvent>> readPointerScript(const std::filesystem::path& file, std::string& error);

}  // namespace engine
