#pragma once
// One catalogue entry: the scene to load for a level.

#include <string>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Orbin::Core::Levels {

class LevelsSetting final : public engine::DataAsset {
public:
    std::string sceneName = "Level_";  ///< a scene of the build list

    const std::string& SceneName() const { return sceneName; }

    static void describe(engine::Fields<LevelsSetting>& f) { f.add("sceneName", &LevelsSetting::sceneName); }
};

}  // namespace Orbin::Core::Levels
