#pragma once
// A recorded or written sequence of pointer events for headless runs: JSON lines of
//   {"t": seconds, "type": "down"|"move"|"up", "id": n, "x": px, "y": px}
// with screen pixels, origin at the bottom left.

#include <cstddef>
#include <filesystem>
#include <fstream>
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

/// The event as one line of a pointer script (no newline), read back to the same time and
/// event: every number is written with all the digits it needs.
std::string pointerScriptLine(const TimedPointerEvent& event);

/// A recording of a run's pointer events as a pointer script, one line per event, each line
/// flushed as it is written so a run that ends badly keeps every line before that.
class PointerScriptWriter {
public:
    /// Creates or empties `file`; isOpen() says whether it could.
    explicit PointerScriptWriter(const std::filesystem::path& file);
    bool isOpen() const { return out_.is_open() && out_.good(); }
    /// Appends the event; times must not go back (they are the frames' own clock).
    void write(const TimedPointerEvent& event);
    std::size_t written() const { return written_; }

private:
    std::ofstream out_;        ///< the script file
    std::size_t written_ = 0;  ///< lines so far
};

}  // namespace engine
