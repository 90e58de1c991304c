/*
 * Writes a list of named values as one compact JSON object and reads such text back, underneath
 * the record templates. Reading goes by the wanted names: the value paired with each in `kinds`
 * only selects the type to expect, other members of the text are ignored, and the first misfit
 * ends the read with an error.
 */
#include "engine/content/JsonRecord.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine::detail {

std::string writeRecord(const std::vector<std::pair<std::string, RecordValue>>& members) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [name, value] : members) {
        // A float is stored as a double, so 0.1f is written 0.10000000149011612 and narrows back
        // to the same float.
        std::visit([&, n = name](const auto& v) { j[n] = v; }, value);
    }
    return j.dump();
}

bool readRecord(std::string_view text, const std::vector<std::pair<std::string, RecordValue>>& kinds,
                std::vector<std::pair<std::string, RecordValue>>& out, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (const auto& [name, kind] : kinds) {
        auto it = j.find(name);
        // Absent is fine and adds nothing to `out`; a JSON null is present and fails below.
        if (it == j.end()) continue;
        const nlohmann::json& v = *it;
        bool ok = false;
        if (std::holds_alternative<int>(kind) && v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            ok = i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            if (ok) out.emplace_back(name, static_cast<int>(i));
        } else if (std::holds_alternative<float>(kind) && v.is_number()) {
            // Whole numbers are taken too. The range is tested as a double, so 1e39 is refused
            // before the narrowing to float.
            ok = std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
            if (ok) out.emplace_back(name, v.get<float>());
        } else if (std::holds_alternative<bool>(kind) && v.is_boolean()) {
            ok = true;
            out.emplace_back(name, v.get<bool>());
        } else if (std::holds_alternative<std::string>(kind) && v.is_string()) {
            ok = true;
            out.emplace_back(name, v.get<std::string>());
        }
        if (!ok) {
            error = "member \"" + name + "\" has the wrong type";
            return false;
        }
    }
    return true;
}

}  // namespace engine::detail
