// A pointer script (--input): read as a headless run reads it; what it reads must be events a
// run can take (finite, in time order, ids from 0), and written out again as a recording does,
// they must read back the same.

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/PointerScript.h"
#include "fuzz/feed/Feeds.h"
#include "fuzz/feed/ScratchFolder.h"

namespace tarvexfuzz {

bool feedPointerScript(Bytes bytes) {
    static ScratchFolder folder("pointer-script");
    const std::filesystem::path file = folder.write("input.jsonl", bytes);
    std::string error;
    const auto events = engine::readPointerScript(file, error);
    if (!events) {
        if (error.rfind(file.string() + ":", 0) != 0) throw FeedFailure("a refused script's message does not name it: " + error);
        return false;
    }
    double last = 0;
    for (const engine::TimedPointerEvent& e : *events) {
        if (!std::isfinite(e.time) || e.time < last || e.event.id < 0 || !std::isfinite(e.event.position.x) ||
            !std::isfinite(e.event.position.y)) {
            throw FeedFailure("read an event no run can take: " + engine::pointerScriptLine(e));
        }
        last = e.time;
    }
    const std::filesystem::path copy = folder.path() / "recorded.jsonl";
    {
        engine::PointerScriptWriter writer(copy);
        for (const engine::TimedPointerEvent& e : *events) writer.write(e);
    }
    const auto back = engine::readPointerScript(copy, error);
    if (!back || back->size() != events->size()) throw FeedFailure("the recorded copy does not read back: " + error);
    for (std::size_t i = 0; i < back->size(); ++i) {
        const engine::TimedPointerEvent& a = (*events)[i];
        const engine::TimedPointerEvent& b = (*back)[i];
        if (a.time != b.time || a.event.type != b.event.type || a.event.id != b.event.id || a.event.position.x != b.event.position.x ||
            a.event.position.y != b.event.position.y) {
            throw FeedFailure("event " + std::to_string(i) + " reads back as " + engine::pointerScriptLine(b) + ", not " +
                              engine::pointerScriptLine(a));
        }
    }
    return true;
}

}  // namespace tarvexfuzz
