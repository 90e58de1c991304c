#include "src/game/PlayerStatistics.h"

#include <limits>

#include "src/game/SaveUtil.h"

namespace Orbin::PlayerStats {
namespace {
const std::string kKey = "PlayerData";
}

PlayerStatistics::Data PlayerStatistics::data{};
bool PlayerStatistics::loaded = false;

void PlayerStatistics::EnsureLoaded() {
    if (!loaded) Reload();
}

void PlayerStatistics::Reload() {
    loaded = true;
    std::optional<Data> saved = SaveUtil<Data>::GetObjectValue(kKey);
    if (saved && saved->level < 0) {
        SaveUtil<Data>::KeepAside(kKey, engine::toJsonText(*saved), "negative level");
        saved.reset();
    }
    data = saved ? *saved : Data{};
    SaveUtil<Data>::SetObjectValue(kKey, data);
}

int PlayerStatistics::Level() {
    EnsureLoaded();
    return data.level;
}

void PlayerStatistics::UpLevel() {
    EnsureLoaded();
    // A saved level can be any int a person typed into the file; one more than the largest
    // would overflow.
    if (data.level == std::numeric_limits<int>::max()) {
        engine::log::warning("saved record \"" + kKey + "\": level " + std::to_string(data.level) + " cannot go up; it stays");
        return;
    }
    SetLevel(data.level + 1);
}

void PlayerStatistics::SetLevel(int level) {
    data.level = level;
    // Said only once the store's write has returned with the record on disk: from this line on
    // no crash takes the level back (a failed write is logged by the store instead).
    if (SaveUtil<Data>::SetObjectValue(kKey, data)) engine::log::info("progress saved: level " + std::to_string(level));
}

}  // namespace Orbin::PlayerStats
