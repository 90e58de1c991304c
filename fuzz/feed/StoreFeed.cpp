// The key-value store file: the store loads it as at the game's start, the saved level is read
// from it and raised once as a won level does, and what was written must read back the same.

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "fuzz/feed/Feeds.h"
#include "fuzz/feed/ScratchFolder.h"
#include "src/game/PlayerStatistics.h"

namespace tarvexfuzz {

bool feedStore(Bytes bytes) {
    using Orbin::PlayerStats::PlayerStatistics;
    static ScratchFolder folder("store");
    engine::log::setPrinting(false);
    std::filesystem::remove_all(folder.path());
    const std::filesystem::path file = folder.write("store.json", bytes);

    engine::log::Capture capture;
    engine::KeyValueStore store(file);
    engine::KeyValueStore::setCurrent(&store);
    struct Unset {
        ~Unset() { engine::KeyValueStore::setCurrent(nullptr); }
    } unset;
    PlayerStatistics::Reload();
    const int level = PlayerStatistics::Level();
    if (level < 0) throw FeedFailure("the saved level reads as " + std::to_string(level));
    PlayerStatistics::UpLevel();
    const int raised = PlayerStatistics::Level();
    if (level < std::numeric_limits<int>::max() ? raised != level + 1 : raised != level) {
        throw FeedFailure("level " + std::to_string(level) + " went up to " + std::to_string(raised));
    }
    const engine::KeyValueStore again(file);
    for (const char* key : {"PlayerData", "PlayerData.damaged"}) {
        if (again.getString(key) != store.getString(key)) {
            throw FeedFailure(std::string("\"") + key + "\" reads back as \"" + again.getString(key) + "\", not \"" + store.getString(key) + "\"");
        }
    }
    // Good: nothing was damaged, so nothing was set aside or complained about.
    return capture.count(engine::log::Level::warning) == 0 && capture.count(engine::log::Level::error) == 0;
}

}  // namespace tarvexfuzz
