/*
 * Writes the health labels once when a character is found, then rewrites only the current value on
 * each health change. A missing label or missing character data is logged, and the rest carries
 * on.
 */
#include "src/ui/HealthCounter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "src/character/Character.h"

namespace Tarvex::Runtime::InterfaceSystem {

// A level already registered is not looked at: the counter starts with the next one.
void HealthCounter::created() { FollowCharacters(Follow::LaterLevels); }

void HealthCounter::CharacterSpawnHandler(Character& character) {
    if (const auto* data = character.GetCharacterData()) {
        write(maxHealth, "maxHealth", data->MaxHealth());
    } else {
        engine::log::error("HealthCounter: the character has no \"characterData\"; the maximum is not shown");
    }
    // Written here because the health event reports only later changes; without it the label would
    // keep its old text until the first hit.
    write(healthValue, "healthValue", character.Health());
    WatchHealth(character);
}

void HealthCounter::CharacterHealthChangeHandler(Character&, float health) { write(healthValue, "healthValue", health); }

// The label is resolved on every write, so one that is destroyed later leads to a log entry, not a
// null access. The field name serves only that message.
void HealthCounter::write(engine::Ref<engine::Text>& label, const char* field, float value) {
    if (engine::Text* text = label.get()) {
        text->setText(engine::text::formatFloat(value));
    } else {
        engine::log::error(std::string("HealthCounter: field \"") + field + "\" is missing");
    }
}

}  // namespace Tarvex::Runtime::InterfaceSystem
