// Every shipped level played through the real input canvas, from its menu on.
//
// Won: a finger held and dragged up on the touch pad walks the player along the guide path until
// a zone wakes its enemies; the finger lifts, and taps on each enemy's chest (where the camera
// shows it) shoot it with the starting pistol until it falls; the walk goes on. Clearing the
// main zone opens the elevator (its leaves slide apart, its lamp turns green) and saves the
// hostage; walking on through the door into the finish wins the level and the result window
// shows.
//
// Lost: a player who walks into the first zone and stands still is shot until its health is
// gone: every hit flashes the blood screen, every heart goes grey, the level is lost.
//
// Shut: with the level's enemies taken out, no zone is ever cleared, and the player walking the
// whole path stops at the closed elevator, short of the finish.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/HostageController.h"
#include "src/enemies/RangedEnemy.h"
#include "src/game/GameManager.h"
#include "src/items/Weapon.h"
#include "src/level/ElevatorController.h"
#include "src/ui/BloodScreenController.h"
#include "src/ui/HealthInterface.h"
#include "tests/interaction/InteractionFixture.h"

namespace enemiestest {
namespace {

using Orbin::WindowsManager::Windows;
using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::CharacterSystem::Enemy;
using Tarvex::Runtime::CharacterSystem::HostageController;
using Tarvex::Runtime::CharacterSystem::RangedEnemy;
using Tarvex::Runtime::CharacterSystem::Weapon;
using Tarvex::Runtime::InterfaceSystem::BloodScreenController;
using Tarvex::Runtime::InterfaceSystem::HealthInterface;
using Tarvex::Runtime::LevelSystem::ElevatorController;
using Tarvex::Runtime::LevelSystem::GameZone;
using Type = engine::PointerEvent::Type;

/// The catalogue's scene names, in play order, from the shipped content's level list.
std::vector<std::string> catalogue() {
    const std::filesystem::path content(TARVEX_CONTENT_DIR);
    std::vector<std::string> names;
    const auto levels = nlohmann::json::parse(tarvex_test::readFile(content / "data" / "Levels.json"));
    for (const auto& entry : levels["_levels"]) {
        names.push_back(nlohmann::json::parse(tarvex_test::readFile(content / entry.get<std::string>()))["sceneName"]);
    }
    return names;
}

class LevelScenarioTest : public interactiontest::InteractionFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        finishToken = GameManager::LevelFinished.subscribe([this](bool won, int, int) { finishes.push_back(won); });
        prepareContent();
        startLevel(0, GetParam());
        ASSERT_EQ(activeScene(), GetParam());
        engine::Scene& level = *session->runtime().scenes().back();
        for (const auto& root : level.roots()) {
            root->getComponentsInChildren(zones);
            root->getComponentsInChildren(hostages);
            if (!elevator) elevator = root->getComponentInChildren<ElevatorController>();
        }
        ASSERT_NE(elevator, nullptr);
        ASSERT_FALSE(zones.empty());
    }
    void TearDown() override {
        GameManager::LevelFinished.unsubscribe(finishToken);
        InteractionFixture::TearDown();
    }

    /// Changes a copy of the content before the level starts; the shipped content by default.
    virtual void prepareContent() {}

    /// The run report (`--report`) as it stands.
    nlohmann::json runReport() const { return nlohmann::json::parse(session->report()); }

    static GameZone& mainZone() { return *LevelBuilder::Instance()->Level()->GetGameZone(); }

    /// The first zone the player has woken that still has living enemies.
    GameZone* wokenZone() const {
        for (GameZone* zone : zones) {
            if (zone->Activations() > 0 && !zone->enemies.empty()) return zone;
        }
        return nullptr;
    }

    /// A finger pressed at the screen's centre and dragged up by 30% of its height, held until
    /// `until` holds (checked every frame, at most `maxFrames`), then lifted.
    bool walkUntil(const std::function<bool()>& until, int maxFrames) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const engine::Vec2 centre{w / 2, h / 2};
        const engine::Vec2 up{centre.x, centre.y + 0.3f * h};
        std::vector<engine::TimedPointerEvent> events{{0.5 / 60, {Type::down, 1, centre}}};
        constexpr int kMoves = 10;
        for (int i = 1; i <= kMoves; ++i) {
            events.push_back({(0.5 + i) / 60, {Type::move, 1, {centre.x, centre.y + 0.3f * h * static_cast<float>(i) / kMoves}}});
        }
        fingers(std::move(events));
        frames(kMoves + 1);
        const bool reached = runUntil(until, maxFrames);
        fingers({{0.5 / 60, {Type::up, 1, up}}});
        frames(1);
        return reached;
    }

    /// Where an enemy's upper chest is on the screen (high enough for a shot over a low wall);
    /// false when it is behind the camera or off the screen.
    static bool chestOnScreen(const engine::SceneObject& enemy, engine::Vec2& at) {
        const engine::Vec3 p = camera().worldToScreenPoint(enemy.transform().transformPoint(engine::Vec3{0, 1.55f, 0}));
        at = {p.x, p.y};
        return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
    }

    /// Taps on the zone's living enemies, one at a time, whenever the pistol is ready and the
    /// enemy is on the screen, until none lives; false when that takes more than `maxFrames`.
    bool shootEveryEnemyOf(GameZone& zone, Weapon& pistol, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (zone.enemies.empty()) return true;
            engine::Vec2 at;
            const Enemy* target = nullptr;
            for (const auto& enemy : zone.enemies) {
                if (enemy && chestOnScreen(enemy->object(), at)) {
                    target = enemy.get();
                    break;
                }
            }
            if (target && !pistol.IsOnCooldown()) {
                tap(at);
            } else {
                frames(1);
            }
        }
        return zone.enemies.empty();
    }

    /// The player and every enemy, for a failed scenario's message.
    std::string situation() const {
        std::ostringstream out;
        const engine::Vec3 p = player()->transform().position();
        out << "frame " << session->backend().frames() << ", player at (" << p.x << ", " << p.y << ", " << p.z << ") with "
            << player()->Health() << " health;";
        for (const auto& s : Enemy::Roster()) out << " " << s.name << " " << name(s.state) << " " << s.health << (s.alive ? "" : " dead") << ";";
        for (const GameZone* zone : zones) out << " " << zone->object().name() << " entered " << zone->Activations() << (zone->IsCleared() ? " cleared" : "") << ";";
        return out.str();
    }

    std::vector<GameZone*> zones;                 ///< the level's zones, in scene order
    std::vector<HostageController*> hostages;     ///< the level's hostages
    ElevatorController* elevator = nullptr;       ///< the way out
    engine::SubscriptionToken finishToken = 0;
    std::vector<bool> finishes;                   ///< LevelFinished's won, in order
};

TEST_P(LevelScenarioTest, ClearingTheMainZoneOpensTheElevatorAndTheFinishWinsTheLevel) {
    auto* pistol = dynamic_cast<Weapon*>(interaction().Interactable());
    ASSERT_NE(pistol, nullptr) << "the level starts with the pistol in hand";
    engine::Ref<engine::SceneObject> leafLeft(elevator->transform().find("LeafLeft")->object());
    engine::Ref<engine::SceneObject> leafRight(elevator->transform().find("LeafRight")->object());
    const float shut = engine::distance(leafLeft->transform().position(), leafRight->transform().position());
    auto* lamp = elevator->particleSystem.get();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->startColor.color, (engine::Color{1, 42.0f / 255, 42.0f / 255, 1})) << "a red lamp while shut";
    ASSERT_FALSE(mainZone().enemies.empty());

    for (int fight = 0; fight < static_cast<int>(zones.size()) && !mainZone().IsCleared(); ++fight) {
        ASSERT_TRUE(walkUntil([&] { return wokenZone() != nullptr; }, 3000)) << "walked into a zone; " << situation();
        GameZone& zone = *wokenZone();
        EXPECT_FALSE(elevator->IsOpen()) << "the elevator waits for the main zone";
        ASSERT_TRUE(shootEveryEnemyOf(zone, *pistol, 3000)) << zone.object().name() << " still holds enemies; " << situation();
        EXPECT_TRUE(zone.IsCleared());
        EXPECT_TRUE(player()->IsAlive());
    }
    ASSERT_TRUE(mainZone().IsCleared()) << situation();
    EXPECT_TRUE(elevator->IsOpen());
    EXPECT_EQ(lamp->startColor.color, (engine::Color{0, 1, 0, 1})) << "the lamp turned green";
    for (HostageController* hostage : hostages) EXPECT_TRUE(hostage->IsSaved()) << hostage->object().name();

    ASSERT_TRUE(walkUntil([&] { return !finishes.empty(); }, 3000)) << "walked into the finish; " << situation();
    EXPECT_EQ(finishes, std::vector<bool>{true}) << "the level was won, once";
    EXPECT_TRUE(player()->IsAlive());
    EXPECT_GT(engine::distance(leafLeft->transform().position(), leafRight->transform().position()), shut + 1.0f)
        << "the leaves slid apart";
    frames(5);
    EXPECT_TRUE(shown(Windows::Result));
    const nlohmann::json report = runReport();
    EXPECT_EQ(report["result"], "won");
    for (const auto& zone : report["zones"]) EXPECT_TRUE(zone["activated"] && zone["cleared"]) << zone.dump();
    for (const auto& enemy : report["enemies"]) EXPECT_FALSE(enemy["alive"]) << enemy.dump();
    for (const auto& hostage : report["hostages"]) EXPECT_TRUE(hostage["saved"]) << hostage.dump();
}

TEST_P(LevelScenarioTest, StandingStillUnderFireLosesTheLevel) {
    engine::SceneObject& game = Orbin::CameraSystem::CameraManager::Instance()->object();
    auto* hearts = game.getComponentInChildren<HealthInterface>();
    auto* blood = game.getComponentInChildren<BloodScreenController>(true);
    ASSERT_NE(hearts, nullptr);
    ASSERT_NE(blood, nullptr);
    const engine::Image& bloodImage = *blood->BloodScreen();
    int hits = 0;
    player()->onHealthChange.subscribe(*player(), [&](Character&, float) { ++hits; });

    ASSERT_TRUE(walkUntil([&] { return wokenZone() != nullptr; }, 3000)) << "walked into a zone; " << situation();
    const engine::Vec3 stood = player()->transform().position();
    int flashes = 0;
    bool flashing = bloodImage.isEnabled();
    for (int i = 0; i < 20000 && finishes.empty(); ++i) {
        frames(1);
        if (bloodImage.isEnabled() && !flashing) ++flashes;
        flashing = bloodImage.isEnabled();
    }
    ASSERT_EQ(finishes, std::vector<bool>{false}) << "the level was lost, once; " << situation();
    EXPECT_FALSE(player()->IsAlive());
    EXPECT_EQ(player()->Health(), 0.0f) << "six bullets of 50 took the 300";
    EXPECT_EQ(hits, 6);
    EXPECT_GE(flashes, hits - 1) << "the blood flashed on the hits (two within a flash show as one)";
    ASSERT_FALSE(hearts->hearts.empty());
    for (const auto& heart : hearts->hearts) {
        EXPECT_FALSE(heart->IsActive());
        EXPECT_EQ(heart->graphic->color, heart->data->DeadColor()) << "a grey heart";
    }
    EXPECT_LT(engine::distance(stood, player()->transform().position()), 0.05f) << "the player never moved";
    frames(5);
    EXPECT_TRUE(shown(Windows::Result));
    EXPECT_EQ(runReport()["result"], "lost");
}

/// The level with every enemy taken out of its zones.
class UnguardedLevelTest : public LevelScenarioTest {
protected:
    void prepareContent() override {
        const auto file = copyContent() / "scenes" / (GetParam() + ".json");
        auto scene = nlohmann::ordered_json::parse(tarvex_test::readFile(file));
        int removed = 0;
        for (auto& o : scene["objects"]) {
            if (!o.contains("children")) continue;
            auto& children = o["children"];
            for (auto it = children.begin(); it != children.end();) {
                if (it->value("template", "") == "templates/enemies/RangedEnemy.json") {
                    it = children.erase(it);
                    ++removed;
                } else {
                    ++it;
                }
            }
        }
        ASSERT_GT(removed, 0) << "the level's zones hold its enemies";
        std::ofstream(file) << scene.dump(2);
    }
};

TEST_P(UnguardedLevelTest, TheClosedElevatorStopsThePlayerShortOfTheFinish) {
    EXPECT_FALSE(walkUntil([&] { return !finishes.empty(); }, 3600)) << situation();
    EXPECT_TRUE(finishes.empty());
    EXPECT_FALSE(elevator->IsOpen());
    for (GameZone* zone : zones) EXPECT_GT(zone->Activations(), 0) << zone->object().name() << " was walked through";
    EXPECT_FALSE(mainZone().IsCleared()) << "a zone without enemies is never cleared";
    for (HostageController* hostage : hostages) EXPECT_FALSE(hostage->IsSaved()) << hostage->object().name();
    const engine::Vec3 door = elevator->transform().position();
    const engine::Vec3 toPlayer = player()->transform().position() - door;
    EXPECT_GT(engine::dot(toPlayer, elevator->transform().forward()), 0.2f) << "still in front of the door; " << situation();
    EXPECT_LT(engine::distance(engine::Vec3{toPlayer.x, 0, toPlayer.z}, engine::Vec3{}), 1.5f) << "pressed against it; " << situation();
}

std::string levelName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelScenarioTest, ::testing::ValuesIn(catalogue()), levelName);
INSTANTIATE_TEST_SUITE_P(ShippedLevels, UnguardedLevelTest, ::testing::ValuesIn(catalogue()), levelName);

}  // namespace
}  // namespace enemiestest
