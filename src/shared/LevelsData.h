#pragma once
// The level catalogue: the levels in play order, and where play continues after the last one.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"
#include "src/shared/LevelsSetting.h"

namespace Orbin::Core::Levels {

class LevelsData final : public engine::DataAsset {
public:
    int loopOffset = 0;                                  ///< catalogue index play continues at
    std::vector<std::shared_ptr<LevelsSetting>> _levels;  ///< in play order

    static void describe(engine::Fields<LevelsData>& f) {
        f.add("loopOffset", &LevelsData::loopOffset);
        f.add("_levels", &LevelsData::_levels);
    }

    /// The entry for a 0-based level number: level itself below the catalogue's size, then
    /// loopOffset + ((level − n) mod (n − loopOffset)). Throws std::out_of_range when that
    /// index is outside the catalogue (negative level, empty catalogue, bad loopOffset).
    const LevelsSetting& GetLevel(int level) const;
    /// The first entry that loads that scene, or null.
    const LevelsSetting* FindScene(std::string_view sceneName) const;
};

}  // namespace Orbin::Core::Levels
