// In a shipped level, headless through the real UI: the player starts with the pistol in hand, a
// finger taps a target on its stand at the target's place on screen, and the target breaks: one
// shot, one explosion, one item fewer in the run report.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "src/character/InteractionController.h"
#include "src/items/Weapon.h"
#include "tests/character/PlayerFixture.h"

namespace itemstest {
namespace {

using Tarvex::Runtime::CharacterSystem::InteractionController;
using Tarvex::Runtime::CharacterSystem::Weapon;

class ItemsScenarioTest : public charactertest::PlayerFixture {
protected:
    // Each call parses a fresh snapshot, so a report taken before the shot keeps its old numbers
    // for comparison with a later one.
    nlohmann::json report() const { return nlohmann::json::parse(session->report()); }
    // The path is resolved below the Environment object, and the result is null when either that
    // root or the path under it is absent.
    engine::SceneObject* find(const char* path) {
        engine::SceneObject* environment = session->runtime().findObject("Environment");
        engine::Transform* t = environment ? environment->transform().find(path) : nullptr;
        return t ? &t->object() : nullptr;
    }
};

TEST_F(ItemsScenarioTest, TappingATargetOnItsStandShootsItAndItBreaks) {
    startLevel();
    auto* hand = player()->GetInteractionController();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->Held(), nullptr) << "the pistol starts in the hand";
    auto* pistol = dynamic_cast<Weapon*>(hand->Held());
    ASSERT_NE(pistol, nullptr);

    engine::SceneObject* target1 = find("Target1");
    ASSERT_NE(target1, nullptr);
    // The Ref tests false once the target is destroyed, and the wait below ends on exactly that. A
    // raw pointer would go on looking valid.
    engine::Ref<engine::SceneObject> target(target1->transform().find("Target")->object());
    const nlohmann::json before = report();
    EXPECT_EQ(before["bullets"], 0);

    const engine::Camera& camera = *Orbin::CameraSystem::CameraManager::Instance()->GameplayCamera();
    const engine::Vec3 onScreen = camera.worldToScreenPoint(target->transform().position());
    // The z of a screen point is its depth along the view, so x and y mean a visible place only
    // while z is above 0.
    ASSERT_GT(onScreen.z, 0.0f) << "in front of the player";
    const engine::Vec2 pixel{onScreen.x, onScreen.y};
    ASSERT_TRUE(pixel.x > 0 && pixel.y > 0 && pixel.x < engine::Screen::width() && pixel.y < engine::Screen::height());
    // Both events carry pointer id 1 and the same pixel, so they read as one finger that goes down
    // and lifts without dragging.
    fingers({{0.0, {engine::PointerEvent::Type::down, 1, pixel}}, {0.05, {engine::PointerEvent::Type::up, 1, pixel}}});

    // The bullet exists only for part of the run and the count is 0 again at the end, so the flag
    // latches any sighting made while waiting.
    bool sawBullet = false;
    ASSERT_TRUE(runUntil([&] {
        sawBullet = sawBullet || report()["bullets"].get<int>() > 0;
        return !target;
    })) << "the target broke";
    EXPECT_TRUE(sawBullet) << "a bullet flew to it";
    const nlohmann::json after = report();
    EXPECT_EQ(after["shots"].get<int>(), before["shots"].get<int>() + 1);
    EXPECT_EQ(after["items"].get<int>(), before["items"].get<int>() - 1);
    EXPECT_EQ(after["bullets"], 0);
    EXPECT_NE(session->runtime().findObject("TargetExplosion"), nullptr) << "its explosion where it stood";
    EXPECT_EQ(hand->Held(), pistol) << "the pistol is still in the hand";
}

}  // namespace
}  // namespace itemstest
