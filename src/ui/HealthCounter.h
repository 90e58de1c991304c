#pragma once
// The HUD's health numbers: the character's current and maximum health in two labels. It starts
// with the first level that spawns after a level builder is known.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Text.h"

class LevelBuilder;

namespace Tarvex::Runtime::LevelSystem {
class LevelController;
}
namespace Tarvex::Runtime::CharacterSystem {
class Character;
}

namespace Tarvex::Runtime::InterfaceSystem {

class HealthCounter : public engine::Component {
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
    void LevelBuilderInstantiatedHandler(LevelBuilder& builder);
    void LevelSpawnHandler(Tarvex::Runtime::LevelSystem::LevelController& level);
    void CharacterSpawnHandler(Tarvex::Runtime::CharacterSystem::Character& character);
    void CharacterHealthChangeHandler(Tarvex::Runtime::CharacterSystem::Character& character, float health);
    void write(engine::Ref<engine::Text>& label, const char* field, float value);
};

}  // namespace Tarvex::Runtime::InterfaceSystem
