// Zones, the finish and the elevator: what the player's walking in does, and when a zone counts
// as cleared.

#include "engine/render/ParticleSystem.h"
#include "src/level/ElevatorController.h"
#include "src/level/FinishTrigger.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "tests/enemies/EnemiesFixture.h"

namespace enemiestest {
namespace {

using Tarvex::Runtime::LevelSystem::ElevatorController;
using Tarvex::Runtime::LevelSystem::FinishTrigger;

// Moves tagged capsules in and out of trigger volumes and deals damage to enemies, then counts the
// events and results that follow. Entry is tested by setting a body's position and running two
// frames before looking at the counts. Clearing is tested by hits alone, with the zone's list of
// enemies shrinking at each death. The last test joins the two halves of a level: the death of the
// main zone's only guard has to reach the elevator, its animator and its lamp.
class ZoneTest : public EnemiesFixture {
protected:
    /// A walking capsule of `tag` (not a character) on the floor at `at`.
    engine::SceneObject& walker(const std::string& tag, const Vec3& at) {
        engine::SceneObject& o = object(tag + "Walker", at + Vec3{0, 0.95f, 0});
        // The tag is the only thing besides the name and place that differs between two walkers,
        // so a different outcome comes down to the tag.
        o.setTag(tag);
        o.addComponent<engine::CharacterController>();
        return o;
    }
};

TEST_F(ZoneTest, EveryEntryOfThePlayerActivatesTheZoneAndNothingElseDoes) {
    GameZone& z = zone();
    int activations = 0;
    z.onActivate.subscribe([&](GameZone& raised) {
        EXPECT_EQ(&raised, &z);
        ++activations;
    });
    engine::SceneObject& player = walker("Player", {8, 0, 0});
    engine::SceneObject& other = walker("Untagged", {-8, 0, 0});
    frames(2);
    struct Step {
        const char* what;
        engine::SceneObject* who;
        Vec3 to;
        int activations;
    };
    // The steps build on each other, so their order matters and the counts are running totals: 0,
    // 1, 1, 1, 2. The other body stays inside from the first step on, so the player's leaving and
    // coming back are counted while the zone is still occupied.
    const Step steps[] = {
        {"another body walks in", &other, {-1, 0.95f, 0}, 0},
        {"the player walks in", &player, {1, 0.95f, 0}, 1},
        {"the player stays inside", &player, {1.5f, 0.95f, 0}, 1},
        {"the player leaves", &player, {8, 0.95f, 0}, 1},
        {"the player comes back", &player, {0, 0.95f, 1}, 2},
    };
    for (const Step& s : steps) {
        s.who->transform().setPosition(s.to);
        frames(2);
        EXPECT_EQ(activations, s.activations) << s.what;
    }
    EXPECT_EQ(z.Activations(), 2);
}

TEST_F(ZoneTest, TheFinishWinsOnEveryEntryOfThePlayerOnly) {
    engine::SceneObject& finish = object("Finish", {0, 1, 0});
    auto& volume = finish.addComponent<engine::BoxCollider>();
    // With the object at height 1, the box spans the floor to 2 m and 1 m to each side: x = 0.5 is
    // inside, x = 6 well outside.
    volume.setSize({2, 2, 2});
    volume.setTrigger(true);
    finish.addComponent<FinishTrigger>();
    engine::SceneObject& player = walker("Player", {6, 0, 0});
    engine::SceneObject& other = walker("Enemy", {-6, 0, 0});
    frames(2);
    other.transform().setPosition({0, 0.95f, 0});
    frames(2);
    EXPECT_TRUE(flow->results.empty()) << "an enemy walking in finishes nothing";
    for (int entry = 1; entry <= 2; ++entry) {
        player.transform().setPosition({0.5f, 0.95f, 0});
        frames(2);
        player.transform().setPosition({6, 0.95f, 0});
        frames(2);
        // Checked after the player has left again, so leaving must add no result. It is an
        // assertion because back() on an empty list would be undefined.
        ASSERT_EQ(flow->results.size(), static_cast<std::size_t>(entry));
        EXPECT_TRUE(flow->results.back().win);
        EXPECT_EQ(flow->results.back().place, 1);
    }
}

TEST_F(ZoneTest, AZoneClearsOnceAtItsLastEnemysDeath) {
    GameZone& z = zone();
    Enemy& a = enemy(z, {-2, 0, 0});
    Enemy& b = enemy(z, {0, 0, 0});
    Enemy& c = enemy(z, {2, 0, 0});
    int clears = 0;
    z.onClear.subscribe([&](GameZone&) { ++clears; });
    frames(1);
    ASSERT_EQ(z.enemies.size(), 3u) << "registered before their first frame, in order";
    EXPECT_EQ(z.enemies[0].get(), &a);

    struct Hit {
        const char* what;
        Enemy* target;
        float damage;
        std::size_t left;
        int clears;
    };
    // The hits run in order on shared state. Two hits of 50 kill the middle enemy, taking the list
    // from 3 to 2; a hit on an enemy already dead leaves both the list and the clear count alone;
    // the 200 at the end is more than is needed and still clears only once.
    const Hit hits[] = {
        {"the middle one is wounded", &b, 50, 3, 0},
        {"the middle one dies", &b, 50, 2, 0},
        {"the first one dies", &a, 100, 1, 0},
        {"the first one is hit again, dead", &a, 100, 1, 0},
        {"the last one dies", &c, 200, 0, 1},
    };
    // No frame runs between hits, so the list and the clear count must be up to date when
    // ReceiveDamage returns.
    for (const Hit& h : hits) {
        h.target->ReceiveDamage(h.damage);
        EXPECT_EQ(z.enemies.size(), h.left) << h.what;
        EXPECT_EQ(clears, h.clears) << h.what;
    }
    frames(1);
    EXPECT_TRUE(z.IsCleared());
    EXPECT_EQ(clears, 1);
}

TEST_F(ZoneTest, TheElevatorOpensWhenTheMainZoneClears) {
    engine::SceneObject& manager = runtime.createObject("Builder");
    manager.addComponent<LevelBuilder>();
    GameZone& main = zone();
    Enemy& guard = enemy(main, {0, 0, 0});
    engine::SceneObject& levelObject = runtime.createObject("Level");
    // This field is what marks the zone as the level's main one; the elevator below is given its
    // lamp and no zone.
    attach<Tarvex::Runtime::LevelSystem::LevelController>(levelObject, [&](auto& l) { l.gameZone.reset(&main); });

    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    for (const char* name : {"Closed", "OpenTheDoor"}) {
        engine::AnimatorState s;
        s.name = name;
        layer.states.push_back(s);
    }
    controller->layers.push_back(layer);
    controller->loaded();
    engine::SceneObject& door = object("Door", {0, 0, 5});
    door.addComponent<engine::Animator>().controller = controller;
    auto& indicator = object("Indicator", {0, 2, 5}).addComponent<engine::ParticleSystem>();
    auto& elevator = attach<ElevatorController>(door, [&](ElevatorController& e) { e.particleSystem.reset(&indicator); });
    frames(2);
    const engine::Animator& animator = *door.getComponent<engine::Animator>();
    EXPECT_EQ(animator.currentStateId(), engine::Animator::stringToHash("Closed"));
    EXPECT_FALSE(elevator.IsOpen());

    guard.ReceiveDamage(1000);
    EXPECT_TRUE(elevator.IsOpen());
    // IsOpen is expected to change within the hit itself, while the animator's state is read one
    // frame later.
    frames(1);
    EXPECT_EQ(animator.currentStateId(), engine::Animator::stringToHash("OpenTheDoor")) << "played at once";
    // The mode is checked along with the colour, so a lamp set to green but left in another mode
    // does not pass.
    EXPECT_EQ(indicator.startColor.mode, engine::StartColorMode::Color);
    const engine::Color green = indicator.startColor.color;
    EXPECT_EQ(green.r, 0.0f);
    EXPECT_EQ(green.g, 1.0f);
    EXPECT_EQ(green.b, 0.0f);
    EXPECT_EQ(green.a, 1.0f);
}

}  // namespace
}  // namespace enemiestest
