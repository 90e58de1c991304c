// A player's first moments in the shipped first level, through the real input canvas: the
// starting pistol shoots the nearest target off its stand (and stays in hand: firing uses no
// ammunition); with a pistol given no ammunition the first tap throws it away, a tap on the
// crate pulls the crate into the hand, and one more tap throws it along the line of the tap.

#include <fstream>
#include <string>

#include "src/items/Item.h"
#include "src/items/Weapon.h"
#include "tests/game/GameFixture.h"
#include "tests/interaction/InteractionFixture.h"

namespace interactiontest {
namespace {

using Tarvex::Runtime::CharacterSystem::Item;
using Tarvex::Runtime::CharacterSystem::Weapon;

class TapScenarioTest : public InteractionFixture {
protected:
    /// The level's object of that name, depth first through the loaded scenes.
    engine::SceneObject* named(const std::string& name) const { return session->runtime().findObjectNamed(name); }
    /// Where the middle of an object's collider is on the screen.
    static engine::Vec2 onScreen(const engine::SceneObject& o) {
        const auto* box = o.getComponent<engine::BoxCollider>();
        const engine::Vec3 p = camera().worldToScreenPoint(o.transform().transformPoint(box ? box->center() : engine::Vec3{}));
        return {p.x, p.y};
    }
};

TEST_F(TapScenarioTest, TheStartingPistolShootsATargetOffItsStand) {
    startLevel();
    auto* pistol = dynamic_cast<Weapon*>(interaction().Interactable());
    ASSERT_NE(pistol, nullptr) << "the level starts with the pistol in hand";
    engine::SceneObject* target = named("Target1");
    ASSERT_NE(target, nullptr);
    engine::Ref<engine::SceneObject> board(target->transform().find("Target")->object());
    const std::int64_t shots = Weapon::ShotsFired();
    tap(onScreen(*board));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "the shot came with the action burst";
    EXPECT_EQ(Weapon::ShotsFired(), shots + 1);
    ASSERT_TRUE(runUntil([&] { return !board; }, 600)) << "the target broke";
    EXPECT_EQ(interaction().Interactable(), pistol);
}

TEST_F(TapScenarioTest, AnEmptyPistolIsThrownThenACrateFliesIntoTheHandAndIsThrown) {
    const auto pistolData = copyContent() / "data" / "items" / "PistolData.json";
    std::string text = tarvex_test::readFile(pistolData);
    const std::string ammo = R"("ammo": 7)";
    ASSERT_NE(text.find(ammo), std::string::npos);
    text.replace(text.find(ammo), ammo.size(), R"("ammo": 0)");
    std::ofstream(pistolData) << text;
    startLevel();
    auto* pistol = dynamic_cast<Weapon*>(interaction().Interactable());
    ASSERT_NE(pistol, nullptr);

    // Up and to the right, away from the crate.
    const std::int64_t shots = Weapon::ShotsFired();
    tap({engine::Screen::width() * 0.8f, engine::Screen::height() * 0.75f});
    EXPECT_EQ(Weapon::ShotsFired(), shots);
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_EQ(pistol->transform().parent(), nullptr);
    frames(30);

    engine::SceneObject* crate = named("ItemCrate1");
    ASSERT_NE(crate, nullptr);
    tap(onScreen(*crate));
    ASSERT_TRUE(interaction().IsPulling());
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    ASSERT_TRUE(untilArrived());
    EXPECT_EQ(interaction().Interactable(), crate->getComponent<Item>());
    EXPECT_EQ(crate->transform().parent(), interaction().grabAnchor.get());

    const engine::Vec3 held = crate->transform().position();
    const engine::Ray line = camera().screenPointToRay(centre());
    tap(centre());
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_EQ(crate->transform().parent(), nullptr);
    // It flies until it lands on the floor, where (landed long ago) it may break.
    const engine::Ref<engine::SceneObject> flying(*crate);
    engine::Vec3 last = held;
    for (int i = 0; i < 20 && flying; ++i) {
        last = flying->transform().position();
        frames(1);
    }
    EXPECT_GT(engine::dot(last - held, line.direction), 0.05f) << "it left the hand forward";
    EXPECT_EQ(player()->Health(), 300.0f) << "the crate was held clear of the player and never touched it";
}

}  // namespace
}  // namespace interactiontest
