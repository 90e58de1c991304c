#pragma once
// The player's saved progress: the 0-based number of the level to play next, stored as
// {"level":N} under "PlayerData" and written through on every change. The only writer.

#include "engine/content/JsonRecord.h"

namespace Orbin::PlayerStats {

class PlayerStatistics {
public:
    /// The saved record.
    struct Data {
        int level = 0;  ///< the next level to play, 0-based

        static void describe(engine::RecordFields<Data>& f) { f.add("level", &Data::level); }
    };

    PlayerStatistics() = delete;

    /// The saved level number.
    static int Level();
    /// Adds one to the saved level and saves at once.
    static void UpLevel();
    /// Reads the store again (the first use does this by itself; a new store needs it).
    static void Reload();

private:
    static void SetLevel(int level);
    static void EnsureLoaded();

    static Data data;    ///< never absent once loaded
    static bool loaded;  ///< the class has been initialised
};

}  // namespace Orbin::PlayerStats
