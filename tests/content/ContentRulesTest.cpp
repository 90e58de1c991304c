// The content checker on a small level that meets every rule, then on copies of it broken in one
// place each: the mistake is reported once, at the file and JSON pointer where it is written.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ContentRules.h"
#include "engine/content/ContentLibrary.h"
#include "src/GameTypes.h"
#include "tests/support/ScratchFolder.h"

namespace contenttest {
namespace {

using Json = nlohmann::json;

/// A ranged enemy standing at `position` (local to its parent), its fire point 3 m aside and
/// 4 m back, holding a pistol 1.4 m up and 0.6 m ahead (along −z) whose muzzle is 0.2 m further.
/// Ids from `id` to `id` + 9.
Json enemy(const Json& position, int id) {
    // The ids are spliced into the text as offsets from id: +1 body renderer, +2 fire point, +3
    // pistol model, +4 idle anchor, +5 cooldown anchor, +6 muzzle, +7 and +8 the sway ends. With
    // id 100 the muzzle is 106. Two enemies in one level need bases at least ten apart. The order
    // of components and children matters as well, since the mistakes below address them by index,
    // such as component 3 for RangedEnemy and child 1 for the pistol.
    return Json::parse(R"({
      "name": "Enemy", "tag": "Enemy", "position": )" + position.dump() + R"(,
      "components": [
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8},
        {"type": "Rigidbody", "isKinematic": true},
        {"type": "NavMeshAgent", "speed": 3},
        {"type": "RangedEnemy", "enemyData": {"type": "EnemyData"}, "renderer": )" + std::to_string(id + 1) + R"(, "firePoint": )" +
                       std::to_string(id + 2) + R"(}
      ],
      "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "id": )" + std::to_string(id + 1) + R"(}]},
        {"name": "Pistol", "tag": "Item", "position": [0, 1.4, -0.6],
         "components": [
           {"type": "BoxCollider", "size": [0.05, 0.15, 0.25]},
           {"type": "Rigidbody", "isKinematic": true},
           {"type": "Weapon", "itemData": {"type": "ItemData"}, "data": {"type": "WeaponData"},
            "pistol": )" + std::to_string(id + 3) + R"(, "idleAnchor": )" + std::to_string(id + 4) + R"(, "cooldownAnchor": )" +
                       std::to_string(id + 5) + R"(, "muzzle": )" + std::to_string(id + 6) + R"(},
           {"type": "WeaponIdleAnimator", "mainAnchor": )" + std::to_string(id + 4) + R"(, "pistol": )" + std::to_string(id + 3) +
                       R"(, "startAnchor": )" + std::to_string(id + 7) + R"(, "endAnchor": )" + std::to_string(id + 8) + R"(,
            "data": {"type": "WeaponIdleData", "animationTime": 1}}
         ],
         "children": [
           {"id": )" + std::to_string(id + 3) + R"(, "name": "Model"},
           {"id": )" + std::to_string(id + 4) + R"(, "name": "IdleAnchor"},
           {"id": )" + std::to_string(id + 5) + R"(, "name": "CooldownAnchor", "position": [0, 0.05, 0.1]},
           {"id": )" + std::to_string(id + 6) + R"(, "name": "Muzzle", "position": [0, 0, -0.2]},
           {"id": )" + std::to_string(id + 7) + R"(, "name": "SwayStart", "position": [-0.05, 0, 0]},
           {"id": )" + std::to_string(id + 8) + R"(, "name": "SwayEnd", "position": [0.05, 0, 0]}
         ]},
        {"id": )" + std::to_string(id + 2) + R"(, "name": "FirePoint", "position": [3, 0, -4]}
      ]})");
}

/// A seated hostage at `position` (local to its parent); ids `id` + 1 and + 2.
Json hostage(const Json& position, int id) {
    // The controller is component 0 and the Animator component 1. The mistakes rely on that order,
    // so that dropping the Animator leaves the controller's pointer unchanged.
    return Json::parse(R"({
      "name": "Hostage", "position": )" + position.dump() + R"(,
      "components": [{"type": "HostageController", "data": {"type": "HostageData"}, "smile": )" + std::to_string(id + 1) +
                       R"(, "renderer": )" + std::to_string(id + 2) + R"(},
                     {"type": "Animator"}],
      "children": [
        {"name": "Smile", "components": [{"type": "SpriteRenderer", "id": )" + std::to_string(id + 1) + R"(}]},
        {"name": "Body", "components": [{"type": "MeshRenderer", "id": )" + std::to_string(id + 2) + R"(}]}
      ]})");
}

/// A level that meets every rule: a 20 × 40 m floor, the player at the south end, a zone 10 m
/// ahead holding a ranged enemy and a hostage, the elevator at 18 m and the finish at 20 m.
Json goodLevel() {
    // The objects' order is part of the fixture: 4 is the player, 5 the zone, 6 the finish, 7 the
    // elevator, and anything a mistake appends becomes 8. The floor's top is at y = -0.5 + 0.5 = 0
    // and it spans x from -10 to 10 and z from -12 to 28. The player's centre at 0.9 puts the feet
    // of a 1.8 m capsule on it.
    Json level = Json::parse(R"({"objects": [
      {"name": "Level", "components": [{"type": "LevelController", "path": 10, "cart": 20, "gameZone": 30}]},
      {"name": "GuidePath", "components": [{"id": 10, "type": "WaypointPath", "waypoints": [[0, 0, 0], [0, 0, 20]]}]},
      {"name": "AimTarget", "components": [{"id": 20, "type": "PathCart", "path": 10}]},
      {"name": "Floor", "position": [0, -0.5, 8], "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]},
      {"name": "Player", "tag": "Player", "position": [0, 0.9, 0],
       "components": [
         {"type": "CharacterController", "radius": 0.4, "height": 1.8},
         {"type": "Character", "cameraAnchor": 41, "characterData": {"type": "CharacterData", "maxHealth": 300}},
         {"type": "InteractionController", "data": {"type": "InteractionData"}, "grabAnchor": 42, "fistAnchor": 43}
       ],
       "children": [
         {"id": 41, "name": "CameraAnchor", "position": [0, 0.7, 0]},
         {"id": 42, "name": "GrabAnchor", "position": [0.2, 0.4, 0.8]},
         {"id": 43, "name": "FistAnchor", "position": [0.17, 0.5, 0.75]}
       ]},
      {"name": "Zone", "position": [0, 1.5, 10],
       "components": [{"type": "BoxCollider", "size": [6, 3, 6], "isTrigger": true}, {"id": 30, "type": "GameZone"}]},
      {"name": "Finish", "position": [0, 1, 20],
       "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "FinishTrigger"}]},
      {"name": "Elevator", "position": [0, 1, 18],
       "components": [{"type": "Animator"}, {"type": "ElevatorController", "particleSystem": 70}],
       "children": [{"name": "Lamp", "components": [{"id": 70, "type": "ParticleSystem"}]}]}
    ]})");
    // Positions are local to the zone, which is centred 1.5 m up, so -1.5 puts both on the floor:
    // the enemy at (0, 0, 10) and the hostage at (2, 0, 12).
    level["objects"][5]["children"] = Json::array({enemy({0, -1.5, 0}, 100), hostage({2, -1.5, 2}, 200)});
    return level;
}

/// A static box of `size` centred at `position`.
Json box(const char* name, const Json& position, const Json& size) {
    // Json::array is spelled out because nlohmann reads a brace list of pairs that start with
    // strings as an object, and components must stay a list even with one entry.
    return {{"name", name}, {"position", position}, {"components", Json::array({{{"type", "BoxCollider"}, {"size", size}}})}};
}

// Places in the fixture.
constexpr const char* kFile = "scenes/Level.json#";
// These pointers follow the order in goodLevel and enemy, so inserting an object before the zone
// or a child before the pistol would send them elsewhere.
constexpr const char* kEnemy = "/objects/5/children/0";
constexpr const char* kPistol = "/objects/5/children/0/children/1";

std::string at(const std::string& pointer) { return kFile + pointer; }

// GoogleTest builds a new fixture for each test, so every test has its own folder holding the
// project and navigation settings. Only the level scene changes between calls to problems within a
// test.
class ContentRulesTest : public ::testing::Test {
protected:
    ContentRulesTest() {
        Tarvex::registerGameTypes();
        folder.write("project.json", R"({
            "tags": ["Untagged", "Player", "Enemy", "Item", "Bullet"],
            "layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground", "Player", "UI", "Corpse"],
            "buildList": ["Entry", "Main", "Level"]
        })");
        // The agent has the same radius and height as the player's and the enemy's capsules. Its
        // climb of 0.3 m is far below the 3 m wall used later, so that wall really blocks the way.
        folder.write("data/nav/NavMeshSettings.json",
                     R"({"type": "NavMeshSettings", "agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.3, "maxSlope": 45,
                         "cellSize": 0.15, "cellHeight": 0.1})");
    }

    /// What the checker says about `level`, held to every level rule.
    std::vector<std::string> problems(const Json& level) {
        // Each call overwrites the same scene file and reads it through a new library, so nothing
        // loaded for an earlier level can carry over.
        folder.write("scenes/Level.json", level.dump(2));
        engine::ContentLibrary library(folder.path());
        const auto settings = library.loadProjectSettings();
        EXPECT_TRUE(settings);
        // A function that returns a value can't use ASSERT macros, so it leaves by hand. The list
        // is not empty, which keeps a settings failure from looking like a level without problems.
        if (!settings) return {"no project settings"};
        library.setSettings(*settings);
        return tarvex_app::checkLevelScene(library, "Level", 2, tarvex_app::allLevelRules());
    }

    testsupport::ScratchFolder folder{"content"};  ///< the fixture's content root
};

TEST_F(ContentRulesTest, ALevelThatMeetsEveryRulePasses) {
    // Comparing with an empty list, rather than calling empty(), makes a failure print the
    // reported problems.
    EXPECT_EQ(problems(goodLevel()), std::vector<std::string>{});

    // A muzzle inside its holder's own capsule is fine: a shot starting there skips the holder.
    Json level = goodLevel();
    // Added to the pistol's offset of (0, 1.4, -0.6), this puts the muzzle at (0, 1.3, -0.1) from
    // the enemy, 0.1 m from the axis of a capsule with radius 0.4.
    level[Json::json_pointer(std::string(kPistol) + "/children/3/position")] = {0, -0.1, 0.5};
    EXPECT_EQ(problems(level), std::vector<std::string>{});
    // So is one inside an untagged part of the animated model, which becomes a trigger.
    level = goodLevel();
    // The hand is centred on the muzzle, which is 1.4 m up and 0.6 + 0.2 = 0.8 m ahead. The arm in
    // the mistakes below is the same box, but it is tagged Enemy and hangs directly under the
    // enemy, and there it is reported.
    Json model = {{"name", "Model"},
                  {"components", Json::array({{{"type", "Animator"}}, {{"type", "EnemyAnimatorController"}, {"data", {{"type", "EnemyAnimatorData"}}}}})},
                  {"children", Json::array({box("Hand", {0, 1.4, -0.8}, {0.2, 0.2, 0.2})})}};
    level[Json::json_pointer(std::string(kEnemy) + "/children")].push_back(model);
    EXPECT_EQ(problems(level), std::vector<std::string>{});
}

struct Mistake {
    const char* what;                   ///< for the trace
    std::function<void(Json&)> make;    ///< breaks the good level in one place
    std::string place;                  ///< file and pointer the one problem must name
    const char* says;                   ///< a piece of its explanation
};

TEST_F(ContentRulesTest, EachMistakeIsReportedOnceAtItsPlace) {
    auto drop = [](std::string pointer) {
        // The pointer is captured by value because the returned function runs long after this
        // call's parameter is gone.
        return [pointer](Json& j) {
            const Json::json_pointer p(pointer);
            Json& parent = j[p.parent_pointer()];
            if (parent.is_array()) {
                // Erasing from an array moves later elements down one place, and the expected
                // places allow for it. Without its NavMeshAgent at 2, the RangedEnemy moves from
                // component 3 to 2. Without its collider at 0, the FinishTrigger moves from 1 to
                // 0.
                parent.erase(std::stoul(p.back()));
            } else {
                parent.erase(p.back());
            }
        };
    };
    // Indexing a mutable Json by pointer creates a missing key, so this can also add fields the
    // good level leaves out, such as recoilTime or the aim target's tag.
    auto set = [](std::string pointer, Json value) { return [pointer, value](Json& j) { j[Json::json_pointer(pointer)] = value; }; };
    auto add = [](Json object) { return [object](Json& j) { j["objects"].push_back(object); }; };
    const std::string enemyComp = std::string(kEnemy) + "/components/3";
    const std::string weapon = std::string(kPistol) + "/components/2";
    const std::string sway = std::string(kPistol) + "/components/3";
    const std::string hostageComp = "/objects/5/children/1/components/0";
    // The zone has its trigger collider, so the lack of an enemy is the one rule it breaks.
    const Json emptyZone = {{"name", "EmptyZone"}, {"position", {0, 1.5, 4}},
                            {"components", Json::array({{{"type", "BoxCollider"}, {"size", {2, 2, 2}}, {"isTrigger", true}}, {{"type", "GameZone"}}})}};

    // Each entry must break one rule and no other, so added objects are otherwise complete: the
    // second elevator has an Animator and a lamp. The crate sits on the muzzle's world position, z
    // = 10 - 0.6 - 0.2 = 9.2. The wall is as wide as the floor, 20 m, so no path leads round it to
    // the finish. The extra enemy and hostage use ids from 300 to stay clear of 100 and 200.
    const Mistake mistakes[] = {
        // References the components need.
        {"enemy without its body renderer", drop(enemyComp + "/renderer"), at(enemyComp + "/renderer"), "field \"renderer\" is not set"},
        {"ranged enemy without a fire point", drop(enemyComp + "/firePoint"), at(enemyComp + "/firePoint"), "field \"firePoint\" is not set"},
        {"pistol without a muzzle", drop(weapon + "/muzzle"), at(weapon + "/muzzle"), "field \"muzzle\" is not set"},
        {"hostage without its smile", drop(hostageComp + "/smile"), at(hostageComp + "/smile"), "field \"smile\" is not set"},
        {"elevator without its lamp", drop("/objects/7/components/1/particleSystem"), at("/objects/7/components/1/particleSystem"),
         "field \"particleSystem\" is not set"},
        {"player without a camera anchor", drop("/objects/4/components/1/cameraAnchor"), at("/objects/4/components/1/cameraAnchor"),
         "field \"cameraAnchor\" is not set"},
        {"player without a grab anchor", drop("/objects/4/components/2/grabAnchor"), at("/objects/4/components/2/grabAnchor"),
         "field \"grabAnchor\" is not set"},
        {"enemy without its agent", drop(std::string(kEnemy) + "/components/2"), at(std::string(kEnemy) + "/components/2"),
         "needs a NavMeshAgent on its object"},
        {"ranged enemy holding a plain item", set(weapon, Json{{"type", "Item"}, {"itemData", {{"type", "ItemData"}}}}), at(enemyComp), "needs a Weapon as its held item"},
        {"hostage without its animator", drop("/objects/5/children/1/components/1"), at(hostageComp), "needs an Animator"},
        // What a level holds.
        {"no player", drop("/objects/4"), at("/objects"), "0 players"},
        {"a second level controller", add({{"name", "Level2"}, {"components", Json::array({{{"type", "LevelController"}, {"path", 10}, {"cart", 20}, {"gameZone", 30}}})}}), at("/objects"),
         "2 LevelControllers"},
        {"no main zone", drop("/objects/0/components/0/gameZone"), at("/objects/0/components/0/gameZone"), "no main zone"},
        {"no finish", drop("/objects/6"), at("/objects"), "0 FinishTriggers"},
        {"a second elevator", add({{"name", "Elevator2"}, {"components", Json::array({{{"type", "Animator"}}, {{"type", "ElevatorController"}, {"particleSystem", 70}}})}}),
         at("/objects"), "2 ElevatorControllers"},
        {"a finish with no volume", drop("/objects/6/components/0"), at("/objects/6/components/0"), "no trigger collider"},
        {"a zone with no enemy", add(emptyZone), at("/objects/8/components/1"), "no enemy below it"},
        {"an enemy in no zone", add(enemy({6, 0, 4}, 300)), at("/objects/8/components/3"), "no GameZone on it or above it"},
        {"a hostage in no zone", add(hostage({-4, 0, 4}, 300)), at("/objects/8/components/0"), "no GameZone on it or above it"},
        {"something else tagged Player", set("/objects/2/tag", "Player"), at("/objects/2/tag"), "is not the player"},
        // Tags.
        {"an enemy not tagged Enemy", set(std::string(kEnemy) + "/tag", "Untagged"), at(std::string(kEnemy) + "/tag"), "must be tagged \"Enemy\""},
        {"a pistol not tagged Item", set(std::string(kPistol) + "/tag", "Enemy"), at(std::string(kPistol) + "/tag"), "must be tagged \"Item\""},
        {"the player not tagged Player", set("/objects/4/tag", "Untagged"), at("/objects/4/tag"), "must be tagged \"Player\""},
        // Where things are.
        {"a grab anchor inside the player", set("/objects/4/children/1/position", {0.1, 0.2, 0.1}), at("/objects/4/components/2/grabAnchor"),
         "inside the player's walking capsule"},
        {"a muzzle inside a crate", add(box("Crate", {0, 1.4, 9.2}, {0.5, 0.5, 0.5})), at(weapon + "/muzzle"), "inside BoxCollider on \"Crate\""},
        {"a muzzle inside the holder's arm",
         [&](Json& j) {
             Json arm = box("Arm", {0, 1.4, -0.8}, {0.2, 0.2, 0.2});
             arm["tag"] = "Enemy";
             j[Json::json_pointer(std::string(kEnemy) + "/children")].push_back(arm);
         },
         at(weapon + "/muzzle"), "a collider of its holder"},
        {"a fire point on an island", [&](Json& j) {
             // The island has its top at y = 0 like the floor, but starts at x = 38 while the
             // floor ends at 10. The fire point lands on it at (0, 0, 10) + (40, 0, -10) = (40, 0,
             // 0), so it has ground below it but no route to it. Without the island it would be
             // reported as off the mesh instead.
             j["objects"].push_back(box("Island", {40, -0.5, 0}, {4, 1, 4}));
             j[Json::json_pointer(std::string(kEnemy) + "/children/2/position")] = {40, 0, -10};
         },
         at(enemyComp + "/firePoint"), "cannot be reached"},
        {"a fire point off the floor", set(std::string(kEnemy) + "/children/2/position", {60, 0, 0}), at(enemyComp + "/firePoint"),
         "not on the navigation mesh"},
        {"a finish behind a wall", add(box("Wall", {0, 1.5, 15}, {20, 3, 0.5})), at("/objects/6/components/1"), "cannot be reached"},
        // Divisors.
        {"a sway of no time", set(sway + "/data/animationTime", 0), at(sway + "/data/animationTime"), "must be above 0 (is 0)"},
        {"sway anchors in one spot", set(std::string(kPistol) + "/children/5/position", {-0.05, 0, 0}), at(sway + "/endAnchor"), "in one spot"},
        {"a kick of no time", set(weapon + "/data/recoilTime", -0.1), at(weapon + "/data/recoilTime"), "must be above 0"},
        {"a smile that fades in no time", set(hostageComp + "/data/smileFadeoutTime", 0), at(hostageComp + "/data/smileFadeoutTime"),
         "must be above 0"},
        {"a blood flash of no time", add({{"name", "Blood"}, {"components", Json::array({{{"type", "BloodScreenController"}, {"blinkTime", 0}}})}}),
         at("/objects/8/components/0/blinkTime"), "must be above 0"},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.what);
        // A fresh level for each mistake keeps the breaks from piling up.
        Json level = goodLevel();
        m.make(level);
        const std::vector<std::string> found = problems(level);
        EXPECT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
        // The count check above is not fatal, so the remaining mistakes still run. This skips the
        // reads of found[0] when nothing was reported.
        if (found.empty()) continue;
        // The colon is part of the comparison so that a place can't match as a mere prefix: a
        // report at /objects/8 would otherwise pass for one expected at /objects.
        EXPECT_EQ(found[0].substr(0, m.place.size() + 1), m.place + ":") << found[0];
        EXPECT_NE(found[0].find(m.says), std::string::npos) << found[0];
    }
}

}  // namespace
}  // namespace contenttest
