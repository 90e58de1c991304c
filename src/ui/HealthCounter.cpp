#include "src/ui/HealthCounter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "src/character/Character.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"

namespace Tarvex::Runtime::InterfaceSystem {

using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::LevelSystem::LevelController;

void HealthCounter::created() {
    if (LevelBuilder* builder = LevelBuilder::Instance()) {
        LevelBuilderInstantiatedHandler(*builder);
    } else {
        LevelBuilder::onInstantiated.subscribe(this, &HealthCounter::LevelBuilderInstantiatedHandler);
    }
}

void HealthCounter::LevelBuilderInstantiatedHandler(LevelBuilder& builder) {
    LevelBuilder::onInstantiated.unsubscribe(this, &HealthCounter::LevelBuilderInstantiatedHandler);
    // A level already registered is not looked at: the counter starts with the next one.
    builder.onLevelSpawn.subscribe(this, &HealthCounter::LevelSpawnHandler);
}

void HealthCounter::LevelSpawnHandler(LevelController& level) {
    level.onCharacterSpawn.subscribe(this, &HealthCounter::CharacterSpawnHandler);
    if (Character* character = level.GetCharacter()) CharacterSpawnHandler(*character);
}

void HealthCounter::CharacterSpawnHandler(Character& character) {
    if (const auto* data = character.GetCharacterData()) {
        write(maxHealth, "maxHealth", data->MaxHealth());
    } else {
        engine::log::error("HealthCounter: the character has no \"characterData\"; the maximum is not shown");
    }
    write(healthValue, "healthValue", character.Health());
    character.onHealthChange.subscribe(this, &HealthCounter::CharacterHealthChangeHandler);
}

void HealthCounter::CharacterHealthChangeHandler(Character&, float health) { write(healthValue, "healthValue", health); }

void HealthCounter::write(engine::Ref<engine::Text>& label, const char* field, float value) {
    if (engine::Text* text = label.get()) {
        text->setText(engine::text::formatFloat(value));
    } else {
        engine::log::error(std::string("HealthCounter: field \"") + field + "\" is missing");
    }
}

}  // namespace Tarvex::Runtime::InterfaceSystem
