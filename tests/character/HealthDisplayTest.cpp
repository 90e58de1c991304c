// The HUD's heart row and health numbers follow the player: 100 health per heart, 300 at most.

#include <string>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/ui/HealthCounter.h"
#include "src/ui/HealthInterface.h"
#include "tests/character/PlayerFixture.h"

namespace charactertest {
namespace {

using Tarvex::Runtime::InterfaceSystem::HealthCounter;
using Tarvex::Runtime::InterfaceSystem::HealthInterface;
using Tarvex::Runtime::InterfaceSystem::HeartInterface;

// Starts the shipped game's first level and checks the heart row and the health text after hits,
// after a level change and for other maximum healths. SetUp looks up the row and the counter below
// the camera manager's object. The tests then change health through the player's ReceiveDamage and
// read both pieces back. The layout fixture starts its level inside the test instead, because the
// maximum health comes from the parameter and has to be in the content before the game loads it.
class HealthDisplayTest : public PlayerFixture {
protected:
    void SetUp() override {
        startLevel();
        engine::SceneObject& game = Orbin::CameraSystem::CameraManager::Instance()->object();
        row = game.getComponentInChildren<HealthInterface>();
        counter = game.getComponentInChildren<HealthCounter>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use row
        // and counter without checking them again.
        ASSERT_NE(row, nullptr);
        ASSERT_NE(counter, nullptr);
    }

    int aliveHearts() const {
        int alive = 0;
        for (const auto& heart : row->hearts) alive += heart->IsActive() ? 1 : 0;
        return alive;
    }
    std::string shownHealth() const { return counter->healthValue->getText(); }

    HealthInterface* row = nullptr;
    HealthCounter* counter = nullptr;
};

TEST_F(HealthDisplayTest, ThreeLiveHeartsAndBothNumbersAtTheStart) {
    ASSERT_EQ(row->hearts.size(), 3u);
    EXPECT_EQ(aliveHearts(), 3);
    EXPECT_EQ(row->container->childCount(), 3);
    // The prefab itself serves as the first heart, so 300 health adds two hearts beside it and the
    // container holds three children, not four.
    EXPECT_EQ(row->hearts[0].get(), row->heartPrefab.get());
    EXPECT_EQ(shownHealth(), "300");
    EXPECT_EQ(counter->maxHealth->getText(), "300");
}

TEST_F(HealthDisplayTest, HitsTakeHeartsAwayByWholeHundredsRoundedUp) {
    struct Hit {
        float damage;
        float health;
        int alive;
        const char* text;
    };
    // Damage adds up on one player, so each health value follows from the entry before: 300 - 10 =
    // 290, then 290 - 90 = 200. Exactly 200 leaves two hearts, while 150 rounds up to two and 90
    // to one.
    const std::vector<Hit> hits{{10, 290, 3, "290"}, {90, 200, 2, "200"}, {50, 150, 2, "150"},
                                {60, 90, 1, "90"},   {90, 0, 0, "0"}};
    for (const Hit& hit : hits) {
        SCOPED_TRACE(hit.text);
        player()->ReceiveDamage(hit.damage);
        EXPECT_FLOAT_EQ(player()->Health(), hit.health);
        EXPECT_EQ(aliveHearts(), hit.alive);
        EXPECT_EQ(shownHealth(), hit.text);
    }
    // All three hearts are lost by now, so index 2 is a lost one whichever end the row empties
    // from.
    const HeartInterface& lost = *row->hearts[2];
    EXPECT_FLOAT_EQ(lost.graphic->color.r, lost.data->DeadColor().r);
    EXPECT_FLOAT_EQ(lost.graphic->color.a, lost.data->DeadColor().a);
}

TEST_F(HealthDisplayTest, TheKillingHitShowsNegativeHealthWithEveryHeartLost) {
    // Both damages are exact in binary, so the texts can be compared exactly: 300 - 87.5 = 212.5
    // keeps its fraction, and 212.5 - 232.5 = -20 is shown without being clamped to 0.
    player()->ReceiveDamage(87.5f);
    EXPECT_EQ(shownHealth(), "212.5");
    player()->ReceiveDamage(232.5f);
    EXPECT_EQ(shownHealth(), "-20");
    EXPECT_EQ(aliveHearts(), 0);
}

TEST_F(HealthDisplayTest, TheNextLevelReusesTheHeartsAndLaysThemOutAlive) {
    engine::Ref<Character> first = *player();
    player()->ReceiveDamage(300);
    GameManager::Instance()->GoToGamePlay();
    // Waiting for a non-null player alone could end at once on the old character, so the old
    // reference must have emptied too.
    ASSERT_TRUE(runUntil([&] { return !first && player() != nullptr; }));
    frames(1);
    ASSERT_EQ(row->hearts.size(), 3u);
    EXPECT_EQ(row->container->childCount(), 3);
    EXPECT_EQ(aliveHearts(), 3);
    EXPECT_EQ(shownHealth(), "300");
}

TEST_F(HealthDisplayTest, ACounterCreatedDuringALevelStartsWithTheNextOne) {
    engine::Runtime& runtime = session->runtime();
    engine::Transform& game = Orbin::CameraSystem::CameraManager::Instance()->transform();
    auto& current = runtime.createObject("LateCurrent", &game).addComponent<engine::Text>();
    auto& maximum = runtime.createObject("LateMaximum", &game).addComponent<engine::Text>();
    engine::SceneObject& holder = runtime.createObject("LateCounter", &game);
    holder.setActive(false);
    auto& late = holder.addComponent<HealthCounter>();
    late.healthValue = current;
    late.maxHealth = maximum;
    holder.setActive(true);
    player()->ReceiveDamage(300);
    // The late counter has missed this level's character, so even a hit of 300 leaves its text
    // empty.
    EXPECT_EQ(current.getText(), "");

    engine::Ref<Character> first = *player();
    GameManager::Instance()->GoToGamePlay();
    ASSERT_TRUE(runUntil([&] { return !first && player() != nullptr; }));
    frames(1);
    EXPECT_EQ(current.getText(), "300");
    EXPECT_EQ(maximum.getText(), "300");
    player()->ReceiveDamage(45);
    EXPECT_EQ(current.getText(), "255");
}


// The heart row sits in a pill with the counter after it: the pill fits however many hearts the
// player's maximum health makes, each heart and the counter inside it and in line, with the
// same margin before the first heart as after the counter.
class HeartRowLayoutTest : public PlayerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HeartRowLayoutTest, ThePillFitsTheHeartsAndTheCounter) {
    const int hearts = GetParam();
    // A fatal assertion inside a helper returns only from that helper, so this wrapper is what
    // stops the test when the level fails to start.
    ASSERT_NO_FATAL_FAILURE(startLevel(100.0f * static_cast<float>(hearts)));
    engine::SceneObject& game = Orbin::CameraSystem::CameraManager::Instance()->object();
    const HealthInterface* row = game.getComponentInChildren<HealthInterface>();
    const HealthCounter* counter = game.getComponentInChildren<HealthCounter>();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(row->hearts.size(), static_cast<std::size_t>(hearts));
    auto rectOf = [](const engine::SceneObject& o) { return o.getComponent<engine::RectTransform>()->screenRect(); };
    const engine::Rect pill = rectOf(*row->container->object().parent());
    const engine::Rect numbers = rectOf(*counter->healthValue->object().parent());

    // Starting at the pill's left edge checks the first heart against the pill and each later one
    // against its neighbour's right edge. Touching is allowed, with 0.001 for rounding.
    float right = pill.x;
    for (const auto& heart : row->hearts) {
        const engine::Rect r = rectOf(heart->object());
        EXPECT_GE(r.x, right - 1e-3f) << "a heart overlaps the one before it, or the pill's edge";
        right = r.x + r.width;
    }
    EXPECT_GE(numbers.x, right) << "the counter overlaps the last heart";
    const float before = rectOf(row->hearts[0]->object()).x - pill.x;
    const float after = pill.x + pill.width - (numbers.x + numbers.width);
    EXPECT_GT(before, 0.0f);
    EXPECT_NEAR(after, before, 1e-3f) << "the pill is not as wide as what it holds";
}

INSTANTIATE_TEST_SUITE_P(MaximumHealth, HeartRowLayoutTest, ::testing::Values(1, 3, 6),
                         [](const auto& info) { return std::to_string(info.param) + "Hearts"; });

}  // namespace
}  // namespace charactertest
