// A finger dragged up on the touch pad and held walks the first level's player along the guide
// path: the world speeds up from its crawl, the view narrows, the player turns with the path and
// stays on it, and stops when the finger is lifted; a loose crate in the way is pushed ahead.

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Mathf.h"
#include "engine/path/WaypointPath.h"
#include "tests/character/PlayerFixture.h"

namespace playertest {
namespace {

using Type = engine::PointerEvent::Type;

class PlayerWalkTest : public charactertest::PlayerFixture {
protected:
    void SetUp() override { startLevel(); }

    static const engine::WaypointPath& guidePath() { return *LevelBuilder::Instance()->Level()->path; }
    static engine::Vec3 position() { return player()->transform().position(); }
    static engine::Vec3 flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }
    /// The guide path position nearest the player.
    static float pathPosition() { return guidePath().findClosestPoint(position(), 0, -1, guidePath().resolution); }
    /// Horizontal distance from the player to the nearest point of the path.
    static float offPath() { return engine::distance(flat(position()), flat(guidePath().evaluatePosition(pathPosition()))); }
    static float heading() { return engine::toEuler(player()->transform().rotation()).y; }
    static float pathHeading(float pos) { return engine::toEuler(guidePath().evaluateOrientation(pos)).y; }

    /// A finger pressed at the screen centre, dragged up by 30% of the screen height over a
    /// sixth of a second, held, and lifted `liftAt` real seconds from now.
    void dragUpAndHold(double liftAt) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const engine::Vec2 centre{w / 2, h / 2};
        std::vector<engine::TimedPointerEvent> events{{0.5 / 60, {Type::down, 1, centre}}};
        constexpr int kMoves = 10;
        for (int i = 1; i <= kMoves; ++i) {
            events.push_back({(0.5 + i) / 60, {Type::move, 1, {centre.x, centre.y + 0.3f * h * static_cast<float>(i) / kMoves}}});
        }
        events.push_back({liftAt, {Type::up, 1, {centre.x, centre.y + 0.3f * h}}});
        fingers(std::move(events));
    }
};

TEST_F(PlayerWalkTest, ADragUpOnThePadWalksThePlayerAlongThePathUntilTheFingerLifts) {
    constexpr int kHoldFrames = 300;  // 5 real seconds with the finger down
    const engine::Vec3 start = position();
    const float startPos = pathPosition();
    const float startHeading = heading();
    ASSERT_LT(offPath(), 0.1f) << "the player should spawn on the path";
    EXPECT_NEAR(engine::mathf::deltaAngle(startHeading, pathHeading(startPos)), 0.0f, 1.0f) << "spawned facing along the path";

    dragUpAndHold((kHoldFrames - 0.5) / 60);
    float worstOffPath = 0.0f;
    std::vector<float> scales;
    for (int i = 0; i < kHoldFrames - 1; ++i) {
        frames(1);
        scales.push_back(timeScale());
        worstOffPath = std::max(worstOffPath, offPath());
    }

    // While the finger is down the world glides from its crawl toward run speed, never back.
    EXPECT_GT(scales[29], 0.2f) << "half a second in";
    EXPECT_LT(scales[29], 0.5f);
    EXPECT_GT(scales.back(), 0.45f);
    EXPECT_TRUE(std::is_sorted(scales.begin(), scales.end()));
    EXPECT_LT(fieldOfView(), 65.0f) << "the view narrows toward the run view while steering";

    // The player walked forward along the path, keeping to it, and turned with it.
    const float endPos = pathPosition();
    EXPECT_GT(endPos, startPos + 0.5f) << "path position " << startPos << " -> " << endPos;
    EXPECT_GT(engine::distance(flat(start), flat(position())), 3.0f);
    // It matches the heading of the aim target three metres ahead, so it takes a bend on the
    // inside, by more than a metre in this one.
    EXPECT_LT(worstOffPath, 1.5f);
    EXPECT_NEAR(position().y, start.y, 0.1f) << "still standing on the floor";
    const float wanted = pathHeading(endPos);
    EXPECT_NEAR(engine::mathf::deltaAngle(heading(), wanted), 0.0f, 12.0f) << "heading " << heading() << ", path " << wanted;
    EXPECT_LT(std::abs(engine::mathf::deltaAngle(heading(), wanted)), std::abs(engine::mathf::deltaAngle(startHeading, wanted)))
        << "turned toward the path's heading";

    // Lifted: the player comes to a stop where it is (the world crawls again, so give it time).
    frames(60);
    const engine::Vec3 stopped = position();
    frames(120);
    EXPECT_LT(engine::distance(flat(stopped), flat(position())), 0.01f);
    EXPECT_LT(timeScale(), 0.15f);
}

/// The first level with one more crate standing on the path two and a half metres ahead.
class PlayerPushTest : public PlayerWalkTest {
protected:
    void SetUp() override {
        const auto level = copyContent() / "scenes" / "Level_1.json";
        auto scene = nlohmann::ordered_json::parse(tarvex_test::readFile(level));
        bool placed = false;
        for (auto& o : scene["objects"]) {
            if (o["name"] != "Environment") continue;
            o["children"].push_back({{"template", "templates/props/Crate.json"}, {"name", "CrateInTheWay"}, {"position", {0, 0, 2.5}}});
            placed = true;
        }
        ASSERT_TRUE(placed) << "Level_1 has no Environment object";
        std::ofstream(level) << scene.dump(2);
        startLevel();
    }

    static engine::Vec3 crate() { return player()->object().scene()->find("Environment/CrateInTheWay")->transform().position(); }
};

TEST_F(PlayerPushTest, WalkingIntoACratePushesItAhead) {
    const engine::Vec3 crateStart = crate();
    dragUpAndHold(4.0);
    frames(240);
    EXPECT_GT(crate().z, crateStart.z + 0.5f);
    EXPECT_GT(position().z, crateStart.z - 0.5f) << "the player walked on behind it";
}

}  // namespace
}  // namespace playertest
