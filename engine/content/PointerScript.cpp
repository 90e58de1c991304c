/*
 * Saves pointer events as text, one JSON object per line, and reads such a script back. The writer
 * puts each event through pointerScriptLine; the reader checks a line's members before it adds an
 * event, and gives up on the whole script at the first bad line, with `error` naming the file and
 * line. A script that is accepted holds its events in time order, starting at zero or later.
 */
#include "engine/content/PointerScript.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Text.h"

namespace engine {
namespace {

/// Why a line holds no JSON object: a number too big for a double, or anything else.
std::string notAnObject(const std::string& line) {
    // The reader's non-throwing parse tells only that a line failed, so the line is parsed again
    // with exceptions to learn why. A number such as 1e999 throws out_of_range.
    try {
        const nlohmann::json j = nlohmann::json::parse(line);
        (void)j;
    } catch (const nlohmann::json::out_of_range&) {
        return "a number is out of range";
    } catch (const nlohmann::json::exception&) {
    }
    return "not a JSON object";
}

}  // namespace

std::string pointerScriptLine(const TimedPointerEvent& event) {
    nlohmann::ordered_json j;
    j["t"] = event.time;
    j["type"] = pointerTypeName(event.event.type);
    j["id"] = event.event.id;
    // Widening to double is exact, and the reader narrows back to the same float.
    j["x"] = static_cast<double>(event.event.position.x);
    j["y"] = static_cast<double>(event.event.position.y);
    return j.dump();
}

PointerScriptWriter::PointerScriptWriter(const std::filesystem::path& file) : out_(file, std::ios::trunc) {}

void PointerScriptWriter::write(const TimedPointerEvent& event) {
    out_ << pointerScriptLine(event) << '\n';
    // Flushed line by line, so events written before the program crashes are still in the file.
    out_.flush();
    ++written_;
}

std::optional<std::vector<TimedPointerEvent>> readPointerScript(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Some platforms open a directory as a stream and fail only when it is read.
    if (std::filesystem::is_directory(file, ec)) {
        error = file.string() + ": is a directory, not a pointer script";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<TimedPointerEvent> events;
    std::string line;
    double lastTime = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines, including a lone "\r" from a CRLF file, are skipped but still counted, so
        // the number in a message matches an editor's.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = where + (j.is_discarded() ? notAnObject(line) : "not a JSON object");
            return std::nullopt;
        }
        auto number_at = [&](const char* key, double& out) {
            auto it = j.find(key);
            if (it == j.end() || !it->is_number()) {
                error = where + "\"" + key + "\" must be a number";
                return false;
            }
            out = it->get<double>();
            if (!std::isfinite(out)) {
                error = where + "\"" + key + "\" must be a finite number";
                return false;
            }
            // Positions become floats, and times are shown as floats in messages.
            if (std::fabs(out) > std::numeric_limits<float>::max()) {
                error = where + "\"" + key + "\" is out of range";
                return false;
            }
            return true;
        };
        double t = 0, x = 0, y = 0;
        // Stops at the first failure, whose message is then the one in `error`.
        if (!number_at("t", t) || !number_at("x", x) || !number_at("y", y)) return std::nullopt;
        const auto id = j.find("id");
        // 1.0 is refused, being a float. The range is tested at 64 bits, before the cast to int
        // below.
        if (id == j.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0 ||
            id->get<std::int64_t>() > std::numeric_limits<int>::max()) {
            error = where + "\"id\" must be a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max());
            return std::nullopt;
        }
        auto type = j.find("type");
        TimedPointerEvent e;
        if (type == j.end() || !type->is_string()) {
            error = where + "\"type\" must be \"down\", \"move\" or \"up\"";
            return std::nullopt;
        }
        const std::string kind = type->get<std::string>();
        if (kind == "down") {
            e.event.type = PointerEvent::Type::down;
        } else if (kind == "move") {
            e.event.type = PointerEvent::Type::move;
        } else if (kind == "up") {
            e.event.type = PointerEvent::Type::up;
        } else {
            error = where + "\"type\" must be \"down\", \"move\" or \"up\"";
            return std::nullopt;
        }
        // Comes before the order test: `lastTime` starts at 0, so a negative first time would
        // otherwise be reported as going back.
        if (t < 0) {
            error = where + "\"t\" must not be negative";
            return std::nullopt;
        }
        // Equal times pass, so 0.5 may follow 0.5, but 0.4 may not.
        if (t < lastTime) {
            error = where + "\"t\" goes back in time (" + text::formatFloat(static_cast<float>(t)) + " s after " +
                    text::formatFloat(static_cast<float>(lastTime)) + " s)";
            return std::nullopt;
        }
        lastTime = t;
        e.time = t;
        e.event.id = static_cast<int>(id->get<std::int64_t>());
        e.event.position = {static_cast<float>(x), static_cast<float>(y)};
        events.push_back(e);
    }
    // The loop ends well only at end of file; stopping for another reason is a read error, and the
    // events so far are dropped. An empty file is no error and gives an empty list.
    if (in.bad() || !in.eof()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return events;
}

}  // namespace engine
