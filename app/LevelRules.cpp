/*
 * Checks a loaded level's scene against what the game needs to play it, and records each breach as
 * a problem with a place and a message. levelRules hands out a fixed table of named functions with
 * one shared signature: each takes the level and the problem list, returns nothing and reports
 * through that list. The functions share no state, so each searches the scene again for its
 * objects. The last rule also bakes a navigation mesh in a temporary engine runtime, which it can
 * do only while no other runtime is current.
 */
#include "app/LevelRules.h"

#include <memory>
#include <optional>

#include "app/ColliderInside.h"
#include "app/ContentPlace.h"
#include "app/TagRules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Text.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/EnemyAnimatorController.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/HostageController.h"
#include "src/enemies/RangedEnemy.h"
#include "src/items/Weapon.h"
#include "src/level/ElevatorController.h"
#include "src/level/FinishTrigger.h"
#include "src/level/LevelController.h"

namespace tarvex_app {
namespace {

using namespace Tarvex::Runtime::CharacterSystem;
using namespace Tarvex::Runtime::LevelSystem;

/// Every T in the scene, inactive objects too, depth first in file order.
template <class T>
std::vector<T*> all(const engine::Scene& scene) {
    // One vector goes to every root in turn, so the results of all roots add up in it, in root
    // order.
    std::vector<T*> out;
    for (const auto& r : scene.roots()) r->getComponentsInChildren(out, true);
    return out;
}

// The place for problems that belong to the level as a whole: a file "a.json" gives
// "a.json#/objects".
std::string at(const LevelUnderCheck& level) { return level.file + "#/objects"; }

// Shows the object's bare name, not its path, so two objects can read alike here; the place passed
// along with the message tells them apart.
std::string named(const engine::Component& c) { return typeOf(c) + " on \"" + c.object().name() + "\""; }

std::string point(const engine::Vec3& p) {
    return "(" + engine::text::formatFloat(p.x) + ", " + engine::text::formatFloat(p.y) + ", " + engine::text::formatFloat(p.z) + ")";
}

/// Exactly one T in the level, or a problem saying how many there are.
template <class T>
T* theOne(const LevelUnderCheck& level, const char* what, ContentProblems& problems) {
    // None and several are treated alike: one problem with the count, then null. Callers must test
    // for null, and need not report the count again.
    const auto found = all<T>(level.scene);
    if (found.size() == 1) return found.front();
    problems.add(at(level), "the level has " + std::to_string(found.size()) + " " + what + " (needs exactly one)");
    return nullptr;
}

// Looks only at colliders on the object itself, not on its children. A solid collider or a
// disabled trigger does not count.
bool hasTriggerVolume(const engine::SceneObject& o) {
    std::vector<engine::Collider*> colliders;
    o.getComponents(colliders);
    for (const engine::Collider* c : colliders) {
        if (c->isTrigger() && c->isEnabled()) return true;
    }
    return false;
}

/// The level's one player, quietly null when there is not exactly one (the player rule says so).
Character* thePlayer(const engine::Scene& scene) {
    // Inactive players count too, so one active and one inactive player give null, and the rules
    // that ask here then skip their check without a message.
    const auto players = all<Character>(scene);
    return players.size() == 1 ? players.front() : nullptr;
}

void player(const LevelUnderCheck& level, ContentProblems& problems) {
    Character* character = theOne<Character>(level, "players (objects with a Character)", problems);
    // Runs even when the count above was wrong, so stray tags are reported in the same pass. A
    // second object that does have a Character is not repeated here, because the count already
    // covers it.
    for (const auto& r : level.scene.roots()) {
        forEachObject(*r, [&](const engine::SceneObject& o) {
            if (o.compareTag(Character::characterTagRef) && !o.getComponent<Character>()) {
                problems.add(placeOf(o, "tag"), "\"" + o.path() + "\" is tagged \"Player\" but is not the player: zones and the finish would wake for it");
            }
        });
    }
    if (character && !character->getComponent<engine::CharacterController>()) {
        problems.add(placeOf(character->object()), "the player \"" + character->object().path() + "\" has no CharacterController to walk with");
    }
}

void levelController(const LevelUnderCheck& level, ContentProblems& problems) {
    LevelController* lc = theOne<LevelController>(level, "LevelControllers", problems);
    // The field checks below need one definite controller; a wrong count has already been
    // reported.
    if (!lc) return;
    if (!lc->gameZone) {
        problems.add(placeOf(*lc, "gameZone"), named(*lc) + ": field \"gameZone\" is not set: the level has no main zone, and the elevator never opens");
    }
    // Compared only when both the cart and the guide path are set. A cart whose own path is unset
    // gives null here, which differs from the guide path and is reported too.
    if (lc->cart && lc->path && lc->cart->path.get() != lc->path.get()) {
        problems.add(placeOf(*lc, "cart"), named(*lc) + ": the cart rides a different path than the LevelController's \"path\"");
    }
    // An unset path passes without a message; a set path with 0 or 1 waypoints is reported.
    if (lc->path && lc->path->waypoints.size() < 2) {
        problems.add(placeOf(*lc->path, "waypoints"), "the guide path needs at least two waypoints");
    }
}

void finish(const LevelUnderCheck& level, ContentProblems& problems) {
    FinishTrigger* f = theOne<FinishTrigger>(level, "FinishTriggers", problems);
    if (f && !hasTriggerVolume(f->object())) {
        problems.add(placeOf(*f), named(*f) + ": its object has no trigger collider, so the player can never reach the finish");
    }
}

void elevator(const LevelUnderCheck& level, ContentProblems& problems) {
    ElevatorController* e = theOne<ElevatorController>(level, "ElevatorControllers", problems);
    // The Animator must sit on the elevator's own object; one on a child does not satisfy this.
    if (e && !e->getComponent<engine::Animator>()) {
        problems.add(placeOf(*e), named(*e) + ": no Animator on its object to open it when the main zone clears");
    }
}

void zonesHoldEnemies(const LevelUnderCheck& level, ContentProblems& problems) {
    for (GameZone* zone : all<GameZone>(level.scene)) {
        std::vector<Enemy*> below;
        zone->object().getComponentsInChildren(below, true);
        bool registers = false;
        // An enemy counts for the nearest zone at or above it. If zone A contains zone B and all
        // enemies are below B, each lookup stops at B, so A is reported although enemies are below
        // it.
        for (const Enemy* e : below) registers = registers || e->getComponentInParent<GameZone>() == zone;
        if (!registers) problems.add(placeOf(*zone), named(*zone) + ": no enemy below it, so it is never cleared");
        if (!hasTriggerVolume(zone->object())) problems.add(placeOf(*zone), named(*zone) + ": its object has no trigger collider, so the player never wakes it");
    }
}

void enemiesInZones(const LevelUnderCheck& level, ContentProblems& problems) {
    for (const Enemy* e : all<Enemy>(level.scene)) {
        if (!e->getComponentInParent<GameZone>()) problems.add(placeOf(*e), named(*e) + ": no GameZone on it or above it: it never wakes and cannot start");
    }
    for (const HostageController* h : all<HostageController>(level.scene)) {
        if (!h->getComponentInParent<GameZone>()) problems.add(placeOf(*h), named(*h) + ": no GameZone on it or above it: it is never saved and cannot start");
    }
}

void tags(const LevelUnderCheck& level, ContentProblems& problems) {
    for (const auto& r : level.scene.roots()) checkTags(*r, problems);
}

void grabAnchor(const LevelUnderCheck& level, ContentProblems& problems) {
    const Character* character = thePlayer(level.scene);
    if (!character) return;
    const auto* interaction = character->getComponent<InteractionController>();
    const auto* capsule = character->getComponent<engine::CharacterController>();
    const engine::Transform* anchor = interaction ? interaction->grabAnchor.get() : nullptr;
    // A missing InteractionController, anchor or capsule ends the rule quietly, since there is
    // nothing to compare. The missing capsule is the player rule's to report.
    if (!anchor || !capsule || !pointInside(*capsule, anchor->position())) return;
    problems.add(placeOf(*interaction, "grabAnchor"), named(*interaction) + ": the grab anchor \"" + anchor->object().path() + "\" at " +
                                                         point(anchor->position()) +
                                                         " is inside the player's walking capsule: held and thrown items start inside the player");
}

// An object counts as within itself, because the walk up starts at the object and not at its
// parent.
bool isWithin(const engine::SceneObject& o, const engine::SceneObject& top) {
    for (const engine::SceneObject* p = &o; p; p = p->parent()) {
        if (p == &top) return true;
    }
    return false;
}

/// An untagged collider on or below an enemy's animated model: EnemyAnimatorController turns it
/// into a trigger when it comes to life, so no default query meets it.
bool madeTrigger(const engine::Collider& c) {
    // The tag is tested on the collider's own object only. A collider with any other tag stays
    // solid for the muzzle rule even when it is below an animated model.
    if (!c.object().compareTag("Untagged")) return false;
    for (const engine::SceneObject* o = &c.object(); o; o = o->parent()) {
        if (o->getComponent<EnemyAnimatorController>()) return true;
    }
    return false;
}

void muzzles(const LevelUnderCheck& level, ContentProblems& problems) {
    // Gathered once for all weapons, as nothing in this rule changes the scene.
    const auto colliders = all<engine::Collider>(level.scene);
    for (const Weapon* weapon : all<Weapon>(level.scene)) {
        const engine::Transform* muzzle = weapon->muzzle.get();
        if (!muzzle) continue;
        const engine::SceneObject* holder = nullptr;
        // Finds the nearest ancestor that is an enemy or the player, starting above the weapon's
        // own object. It stays null for a weapon nobody holds, and then no collider is excused as
        // the holder's body.
        for (const engine::SceneObject* o = weapon->object().parent(); o && !holder; o = o->parent()) {
            if (o->getComponent<Enemy>() || o->getComponent<Character>()) holder = o;
        }
        const engine::Vec3 p = muzzle->position();
        for (const engine::Collider* c : colliders) {
            const engine::SceneObject& o = c->object();
            // Passes over colliders a shot would not meet: inactive, disabled, trigger, soon to be
            // trigger, or on the ignore-raycast layer.
            if (!o.activeInHierarchy() || !c->isEnabled() || c->isTrigger() || madeTrigger(*c) ||
                o.layer() == engine::ProjectSettings::kIgnoreRaycastLayer) {
                continue;
            }
            if (isWithin(o, weapon->object())) continue;  // the pistol's own
            const bool capsule = c->shape() == engine::Collider::Shape::Capsule || c->shape() == engine::Collider::Shape::Controller;
            // Only a capsule on the holder's own object is excused. A box on that object, or a
            // capsule on one of its children, is still tested and gets the holder note in the
            // message.
            if (holder && &o == holder && capsule) continue;  // the holder's own body
            if (!pointInside(*c, p)) continue;
            const std::string whose = holder && isWithin(o, *holder) ? ", a collider of its holder \"" + holder->path() + "\"" : "";
            // The loop goes on after a hit, so a muzzle inside two colliders yields two problems.
            problems.add(placeOf(*weapon, "muzzle"), named(*weapon) + ": the muzzle \"" + muzzle->object().path() + "\" at " + point(p) +
                                                         " is inside " + typeOf(*c) + " on \"" + o.path() + "\" (" + placeOf(*c) + ")" + whose +
                                                         ": shots and the line of sight start inside it and pass through it unseen");
        }
    }
}

/// The level's static geometry as the navigation bake takes it (enabled solid box and mesh
/// colliders with no Rigidbody, on active objects), each copied to a bare root at its world
/// pose: a scene that can be brought to life without running any of the game's components.
std::unique_ptr<engine::Scene> staticGeometry(const engine::Scene& level) {
    auto out = std::make_unique<engine::Scene>(level.name(), -1);
    for (const engine::Collider* c : all<engine::Collider>(level)) {
        const engine::SceneObject& o = c->object();
        // A collider with a Rigidbody can move, so it is no part of the fixed ground.
        if (!o.activeInHierarchy() || !c->isEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        auto copy = std::make_unique<engine::SceneObject>(o.name());
        copy->setDormant(true);
        copy->setLayer(o.layer());
        // The copy has no parent, so its local pose is its world pose. An object at x = 2 under an
        // unrotated, unscaled parent at x = 5 is copied to x = 7.
        copy->transform().setLocalPosition(o.transform().position());
        copy->transform().setLocalRotation(o.transform().rotation());
        copy->transform().setLocalScale(o.transform().lossyScale());
        if (const auto* b = dynamic_cast<const engine::BoxCollider*>(c)) {
            auto& box = copy->addComponent<engine::BoxCollider>();
            box.setSize(b->size());
            box.setCenter(b->center());
        } else if (const auto* m = dynamic_cast<const engine::MeshCollider*>(c)) {
            auto& mesh = copy->addComponent<engine::MeshCollider>();
            mesh.setMesh(m->mesh());
            mesh.setCenter(m->center());
        } else {
            // Other shapes are left out: the copy was not adopted yet, so it is destroyed here. An
            // object with two box colliders, by contrast, yields two separate roots.
            continue;
        }
        out->adopt(std::move(copy));
    }
    return out;
}

void reachable(const LevelUnderCheck& level, ContentProblems& problems) {
    const Character* character = thePlayer(level.scene);
    if (!character) return;
    struct Target {
        std::string place;  ///< of the field or component that puts it there
        std::string what;   ///< for the message
        engine::Vec3 at;    ///< world position
    };
    // Collected before any runtime is built, so a level without targets returns early and pays for
    // no bake. Inactive enemies are included; an unset fire point is skipped.
    std::vector<Target> targets;
    for (const RangedEnemy* e : all<RangedEnemy>(level.scene)) {
        if (e->firePoint) {
            targets.push_back({placeOf(*e, "firePoint"), named(*e) + ": the fire point \"" + e->firePoint->object().path() + "\"", e->firePoint->position()});
        }
    }
    for (const FinishTrigger* f : all<FinishTrigger>(level.scene)) {
        targets.push_back({placeOf(*f), "the finish \"" + f->object().path() + "\"", f->transform().position()});
    }
    if (targets.empty()) return;
    const engine::Vec3 start = character->transform().position();

    // Reported as a problem and not passed over, so a level whose reachability was not checked
    // does not look as if it had passed.
    if (engine::Runtime::currentOrNull()) {
        problems.add(at(level), "reachability not checked: the navigation mesh is baked in an engine runtime of its own, and one is running already");
        return;
    }
    auto settings = level.library.load<engine::NavMeshSettings>("data/nav/NavMeshSettings.json");
    // The runtime goes first, as in a game session: declared last, destroyed first.
    std::unique_ptr<engine::NavWorld> world;
    engine::Runtime runtime(level.library.settings());
    // Settings that do not load fall back to default-constructed ones, so the check still runs.
    world = std::make_unique<engine::NavWorld>(runtime, settings ? *settings : engine::NavMeshSettings{});
    // The geometry must be in the runtime before the bake, which would otherwise have no level
    // colliders to work from.
    runtime.addScene(staticGeometry(level.scene));
    if (!world->bake()) {
        problems.add(at(level), "the level's static colliders bake no navigation mesh: no enemy can walk and nothing is reachable");
        return;
    }
    const engine::NavWorld& nav = *world;
    // Paths are measured between points snapped to the mesh, not between the raw positions.
    // Without a start point every target would fail for the same reason, so that case gives one
    // problem and stops.
    const std::optional<engine::Vec3> from = nav.nearestPoint(start);
    if (!from) {
        problems.add(placeOf(character->object(), "position"), "the player's start " + point(start) + " is not on the navigation mesh");
        return;
    }
    for (const Target& t : targets) {
        const std::optional<engine::Vec3> to = nav.nearestPoint(t.at);
        // Two separate failures: no mesh near the target, or mesh there but no route to it, as on
        // an island cut off from the player's start.
        if (!to) {
            problems.add(t.place, t.what + " at " + point(t.at) + " is not on the navigation mesh");
        } else if (!nav.pathLength(*from, *to)) {
            problems.add(t.place, t.what + " at " + point(t.at) + " cannot be reached on the navigation mesh from the player's start " + point(start));
        }
    }
}

}  // namespace

const std::vector<LevelRule>& levelRules() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new rule needs an entry here to be part of the table.
    static const std::vector<LevelRule> rules = {
        {"player", player},
        {"levelController", levelController},
        {"finish", finish},
        {"elevator", elevator},
        {"zonesHoldEnemies", zonesHoldEnemies},
        {"enemiesInZones", enemiesInZones},
        {"tags", tags},
        {"grabAnchor", grabAnchor},
        {"muzzles", muzzles},
        {"reachable", reachable},
    };
    return rules;
}

}  // namespace tarvex_app
