#include "engine/content/PointerScript.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::vector<TimedPointerEvent>> readPointerScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<TimedPointerEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = where + "not a JSON object";
            return std::nullopt;
        }
        auto number_at = [&](const char* key, double& out) {
            auto it = j.find(key);
            if (it == j.end() || !it->is_number()) {
                error = where + "\"" + key + "\" must be a number";
                return false;
            }
            out = it->get<double>();
            return true;
        };
        double t = 0, id = 0, x = 0, y = 0;
        if (!number_at("t", t) || !number_at("id", id) || !number_at("x", x) || !number_at("y", y)) return std::nullopt;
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
        if (t < 0) {
            error = where + "\"t\" must not be negative";
            return std::nullopt;
        }
        e.time = t;
        e.event.id = static_cast<int>(id);
        e.event.position = {static_cast<float>(x), static_cast<float>(y)};
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return events;
}

}  // namespace engine
