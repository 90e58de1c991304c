#pragma once
// The HUD's row of hearts: one heart for every healthPerHeart points of the character's maximum
// health, coloured alive or dead. It follows every level that spawns after it was created and
// that level's character (HealthWatcher's LaterLevels); the row is laid out afresh for each
// character, reusing earlier hearts.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Fields.h"
#include "src/ui/HealthWatcher.h"
#include "src/ui/HeartInterface.h"

namespace Tarvex::Runtime::InterfaceSystem {

class HealthInterface : public HealthWatcher {
public:
    engine::Ref<HeartInterface> heartPrefab;          ///< the first heart, also the template of the others
    engine::Ref<engine::Transform> container;         ///< parent of the copies (a layout group)
    float healthPerHeart = 100.0f;                    ///< health one heart stands for
    std::vector<engine::Ref<HeartInterface>> hearts;  ///< the row, template first; filled by code

    static void describe(engine::Fields<HealthInterface>& f) {
        f.add("heartPrefab", &HealthInterface::heartPrefab);
        f.add("container", &HealthInterface::container);
        f.add("healthPerHeart", &HealthInterface::healthPerHeart);
    }

    /// The character's health when the row was laid out.
    float LaidOutHealth() const { return health_; }

protected:
    void created() override;

private:
    void CharacterSpawnHandler(Character& character) override;
    void CharacterHealthChangeHandler(Character& character, float health) override;
    /// Whole hearts for an amount of health, rounded up.
    int heartsFor(float health) const;

    float health_ = 0.0f;  ///< the character's health at lay-out
};

}  // namespace Tarvex::Runtime::InterfaceSystem
