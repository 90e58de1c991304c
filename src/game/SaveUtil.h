#pragma once
// Plain records stored as JSON text under a key of the persistent key-value store.

#include <optional>
#include <string>

#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/services/KeyValueStore.h"

namespace Orbin::PlayerStats {

template <class T>
class SaveUtil {
public:
    /// Stores the JSON text of value under key; the empty string when value is absent. True
    /// once the store has it on disk (KeyValueStore::setString).
    static bool SetObjectValue(const std::string& key, const std::optional<T>& value) {
        return store().setString(key, value ? engine::toJsonText(*value) : std::string());
    }

    /// The record under key; absent for a missing key or an empty string. A stored text that
    /// is not such a record is logged, kept aside under "<key>.damaged", and reads as absent.
    static std::optional<T> GetObjectValue(const std::string& key) {
        const std::string text = store().getString(key);
        if (text.empty()) return std::nullopt;
        std::string error;
        std::optional<T> record = engine::fromJsonText<T>(text, error);
        if (!record) KeepAside(key, text, error);
        return record;
    }

    /// Keeps a damaged stored text under "<key>.damaged" (never overwritten: a second damaged
    /// text goes to "<key>.damaged.2" and so on) and logs a warning.
    static void KeepAside(const std::string& key, const std::string& text, const std::string& why) {
        std::string aside = key + ".damaged";
        for (int n = 2; store().hasKey(aside); ++n) aside = key + ".damaged." + std::to_string(n);
        store().setString(aside, text);
        engine::log::warning("saved record \"" + key + "\" is damaged (" + why + "); its text is kept under \"" + aside +
                             "\" and play starts afresh");
    }

private:
    static engine::KeyValueStore& store() {
        engine::KeyValueStore* s = engine::KeyValueStore::current();
        if (!s) throw engine::MissingReference("the key-value store is not set up");
        return *s;
    }
};

}  // namespace Orbin::PlayerStats
