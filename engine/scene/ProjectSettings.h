#pragma once
// Project-wide settings read from content/project.json: tags, layers and their collision
// matrix, the build list, the physics step, the drag threshold, query behaviour.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/LayerMask.h"

namespace engine {

struct ProjectSettings {
    static constexpr int kIgnoreRaycastLayer = 2;  ///< never hit by default queries

    std::vector<std::string> tags{"Untagged", "Player", "Enemy", "Item", "Bullet"};  ///< allowed tags
    std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast"};  ///< "" = unused
    std::array<std::uint32_t, 32> collisionMatrix = allCollide();  ///< bit j of row i: i meets j
    std::vector<std::string> buildList;   ///< scene names; 0 entry scene, 1 main scene, then levels
    float fixedStep = 0.02f;              ///< physics step, seconds of scaled time
    Vec3 gravity{0.0f, -9.81f, 0.0f};     ///< metres / s²
    int dragThreshold = 10;               ///< pixels a press must move before it drags
    bool queriesHitTriggers = false;      ///< whether rays and sweeps report trigger volumes

    /// −1 when no layer has that name.
    int layerIndex(std::string_view name) const {
        for (int i = 0; i < 32; ++i) {
            if (!name.empty() && layers[static_cast<std::size_t>(i)] == name) return i;
        }
        return -1;
    }
    bool hasTag(std::string_view tag) const {
        for (const auto& t : tags) {
            if (t == tag) return true;
        }
        return false;
    }
    /// −1 when the name is not in the build list.
    int buildIndexOf(std::string_view scene) const {
        for (std::size_t i = 0; i < buildList.size(); ++i) {
            if (buildList[i] == scene) return static_cast<int>(i);
        }
        return -1;
    }
    /// Every layer but "Ignore Raycast".
    static LayerMask defaultQueryLayers() { return {~(1u << kIgnoreRaycastLayer)}; }

private:
    static std::array<std::uint32_t, 32> allCollide() {
        std::array<std::uint32_t, 32> m{};
        m.fill(0xFFFFFFFFu);
        return m;
    }
};

}  // namespace engine
