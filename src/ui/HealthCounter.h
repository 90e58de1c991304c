#pragma once
// The HUD's health numbers: the character's current and maximum health in two labels. It starts
// with the first level that spawns after a level builder is known (HealthWatcher's LaterLevels).

#include "engine/core/Ref.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Text.h"
#include "src/ui/HealthWatcher.h"

namespace Tarvex::Runtime::InterfaceSystem {

class HealthCounter : public HealthWatcher {
public:
    engine::Ref<engine::Text> healthValue;  ///< the current health
    engine::Ref<engine::Text> maxHealth;    ///< the maximum health

    static void describe(engine::Fields<HealthCounter>& f) {
        f.add("healthValue", &HealthCounter::healthValue);
        f.add("maxHealth", &HealthCounter::maxHealth);
    }

protected:
    void created() override;

private:
    void CharacterSpawnHandler(Character& character) override;
    void CharacterHealthChangeHandler(Character& character, float health) override;
    void write(engine::Ref<engine::Text>& label, const char* field, float value);
};

}  // namespace Tarvex::Runtime::InterfaceSystem
