/*
 * Maps large finger numbers to small ids through one map that holds just the fingers now down, so
 * erasing an entry is what frees its id.
 */
#include "engine/platform/FingerIds.h"

namespace engine {

int FingerIds::press(std::int64_t finger) {
    if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
    auto used = [&](int id) {
        for (const auto& entry : ids_) {
            if (entry.second == id) return true;
        }
        return false;
    };
    // Starts at 1 and takes the first gap: with 1 and 3 in use the new finger gets 2.
    int id = 1;
    while (used(id)) ++id;
    ids_[finger] = id;
    return id;
}

std::optional<int> FingerIds::find(std::int64_t finger) const {
    if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
    return std::nullopt;
}

std::optional<int> FingerIds::release(std::int64_t finger) {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return std::nullopt;
    const int id = it->second;
    ids_.erase(it);
    return id;
}

std::vector<std::pair<std::int64_t, int>> FingerIds::releaseAll() {
    std::vector<std::pair<std::int64_t, int>> out(ids_.begin(), ids_.end());
    ids_.clear();
    return out;
}

}  // namespace engine
