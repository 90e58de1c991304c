#include "app/TagRules.h"

#include <string>
#include <string_view>

#include "app/ContentPlace.h"
#include "src/character/Character.h"
#include "src/enemies/Enemy.h"
#include "src/items/Item.h"

namespace tarvex_app {
namespace {

using namespace Tarvex::Runtime::CharacterSystem;

/// The tag the object must carry for the component on it, or null for none.
std::string_view tagFor(const engine::Component& c) {
    if (dynamic_cast<const Enemy*>(&c)) return "Enemy";
    if (dynamic_cast<const Item*>(&c)) return "Item";
    if (dynamic_cast<const Character*>(&c)) return Character::characterTagRef;
    return {};
}

}  // namespace

void checkTags(const engine::SceneObject& root, ContentProblems& problems) {
    forEachObject(root, [&](const engine::SceneObject& o) {
        for (const auto& c : o.components()) {
            const std::string_view wanted = tagFor(*c);
            if (wanted.empty() || o.compareTag(wanted)) continue;
            problems.add(placeOf(o, "tag"), "\"" + o.name() + "\" holds " + typeOf(*c) + " and must be tagged \"" + std::string(wanted) + "\", not \"" +
                                                 o.tag() + "\"");
        }
    });
}

}  // namespace tarvex_app
