/*
 * Lays out a row of hearts when a character is found, then shows or hides hearts as health
 * changes. The row's length comes from maximum health, and the health stored at lay-out is the
 * baseline that later changes are compared with.
 */
#include "src/ui/HealthInterface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/character/Character.h"

namespace Tarvex::Runtime::InterfaceSystem {

using Tarvex::Runtime::CharacterSystem::CharacterData;

void HealthInterface::created() {
    // The builder normally registers first; when it does not, the chain waits for it.
    FollowCharacters(Follow::LaterLevels);
    // The template is itself the first heart, so a row of three needs only two copies. Adding it
    // after FollowCharacters works because LaterLevels only subscribes there and cannot lay out
    // the row at once.
    hearts.push_back(heartPrefab);
}

// Rounds up, so a partly filled heart counts: at 100 per heart, 250 health gives 3 and -150 gives
// -1. Callers therefore have to handle negative results.
int HealthInterface::heartsFor(float health) const {
    // Clamped so that absurd authored values cannot overflow the conversion.
    const float whole = std::ceil(health / healthPerHeart);
    // True only for NaN, which has no defined conversion to int.
    if (!(whole == whole)) return 0;
    return static_cast<int>(std::clamp(whole, -1.0e6f, 1.0e6f));
}

void HealthInterface::CharacterSpawnHandler(Character& character) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(healthPerHeart > 0.0f)) {
        engine::log::error("HealthInterface: \"healthPerHeart\" must be above 0; the heart row is left as it is");
        return;
    }
    const CharacterData* data = character.GetCharacterData();
    if (!data) {
        engine::log::error("HealthInterface: the character has no \"characterData\"; the heart row is left as it is");
        return;
    }
    HeartInterface* prototype = heartPrefab.get();
    if (!prototype) {
        engine::log::error("HealthInterface: field \"heartPrefab\" is missing; the heart row is left as it is");
        return;
    }
    const auto wanted = static_cast<std::size_t>(std::max(0, heartsFor(data->MaxHealth())));
    while (hearts.size() < wanted) {
        hearts.emplace_back(engine::Runtime::current().instantiate(*prototype, container.get()));
    }
    if (hearts.size() > wanted) hearts.resize(wanted);
    for (std::size_t i = 0; i < hearts.size(); ++i) {
        HeartInterface* heart = hearts[i].get();
        if (!heart) continue;
        // Heart i is shown once health reaches its lower bound: at 100 per heart, 250 health
        // passes 0, 100 and 200, so three hearts show.
        if (character.Health() >= healthPerHeart * static_cast<float>(i)) {
            heart->Show();
        } else {
            heart->Hide();
        }
    }
    health_ = character.Health();
    WatchHealth(character);
}

void HealthInterface::CharacterHealthChangeHandler(Character&, float health) {
    const int before = heartsFor(health_);
    const int after = heartsFor(health);
    const int count = static_cast<int>(hearts.size());
    if (health < health_) {
        // Laid out at 250 with 100 per heart, a drop to 120 takes the count from 3 to 2 and hides
        // index 2. The lower bound of 0 keeps negative health from producing a negative index.
        for (int i = std::max(after, 0); i < before && i < count; ++i) {
            if (HeartInterface* heart = hearts[static_cast<std::size_t>(i)].get()) heart->Hide();
        }
    } else if (health > health_) {
        for (int i = std::max(before, 0); i < after && i < count; ++i) {
            if (HeartInterface* heart = hearts[static_cast<std::size_t>(i)].get()) heart->Show();
        }
    }
}

}  // namespace Tarvex::Runtime::InterfaceSystem
