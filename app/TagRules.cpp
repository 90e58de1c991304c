#include "app/TagRules.h"

#include <string>
#include <string_view>

#include "app/ContentPlace.h"
#include "engine/physics/Rigidbody.h"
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

/// A practice target: a kinematic Item tagged "Enemy" that nobody holds, so punches and bullets
/// break it and a tap never grabs it.
bool isTarget(const engine::SceneObject& o, const engine::Component& c) {
    const auto* body = o.getComponent<engine::Rigidbody>();
    if (!dynamic_cast<const Item*>(&c) || !o.compareTag("Enemy") || !body || !body->isKinematic()) return false;
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) {
        if (p->getComponent<Enemy>() || p->getComponent<Character>()) return false;
    }
    return true;
}

}  // namespace

void checkTags(const engine::SceneObject& root, ContentProblems& problems) {
    forEachObject(root, [&](const engine::SceneObject& o) {
        for (const auto& c : o.components()) {
            const std::string_view wanted = tagFor(*c);
            if (wanted.empty() || o.compareTag(wanted) || isTarget(o, *c)) continue;
            problems.add(placeOf(o, "tag"), "\"" + o.name() + "\" holds " + typeOf(*c) + " and must be tagged \"" + std::string(wanted) + "\", not \"" +
                                                 o.tag() + "\"");
        }
    });
}

}  // namespace tarvex_app
