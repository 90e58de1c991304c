// The player walking the first level in slow motion: the view glides on every frame instead of
// jumping on the physics steps, and drawing between steps changes nothing the game simulates
// (two runs in turn, the switch off in one and on in the other, end in the same state hash).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "tests/character/PlayerFixture.h"

namespace playertest {
namespace {

using Type = engine::PointerEvent::Type;

/// Bit-exact comparison of floats (a NaN equal to itself, -0 apart from +0).
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// What the simulation holds for one body.
struct BodyState {
    std::string path;       ///< the object's scene path
    engine::Vec3 position;  ///< world
    engine::Quat rotation;  ///< world
    engine::Vec3 velocity;  ///< world, metres / s (zero for the player)
};

/// The first level with a crate on the path two and a half metres ahead, so the walk pushes a
/// body as well as moving the player.
class PlayerDrawnPoseTest : public charactertest::PlayerFixture {
protected:
    void SetUp() override {
        const auto level = copyContent() / "scenes" / "Level_1.json";
        auto scene = nlohmann::ordered_json::parse(tarvex_test::readFile(level));
        for (auto& o : scene["objects"]) {
            if (o["name"] != "Environment") continue;
            o["children"].push_back({{"template", "templates/props/Crate.json"}, {"name", "CrateInTheWay"}, {"position", {0, 0, 2.5}}});
        }
        std::ofstream(level) << scene.dump(2);
    }

    /// Starts the game with drawing between steps on or off, and runs until the player is in.
    void startLevelDrawing(bool interpolation) {
        session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{contentCopy, dataDir, 1});
        session->runtime().drawnPoses().setEnabled(interpolation);
        ASSERT_TRUE(session->start());
        ASSERT_TRUE(runUntil([] { return player() != nullptr; }));
        frames(1);
    }

    /// A finger pressed at the screen centre, dragged up by 30% of the screen height over a
    /// sixth of a second and held for `holdSeconds`.
    void dragUpAndHold(double holdSeconds) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const engine::Vec2 centre{w / 2, h / 2};
        std::vector<engine::TimedPointerEvent> events{{0.5 / 60, {Type::down, 1, centre}}};
        for (int i = 1; i <= 10; ++i) {
            events.push_back({(0.5 + i) / 60, {Type::move, 1, {centre.x, centre.y + 0.03f * h * static_cast<float>(i)}}});
        }
        events.push_back({holdSeconds, {Type::up, 1, {centre.x, centre.y + 0.3f * h}}});
        fingers(std::move(events));
    }

    static engine::Camera& camera() { return *Orbin::CameraSystem::CameraManager::Instance()->GameplayCamera(); }

    /// Every body of the loaded scenes, in scene order, and the player's pose.
    std::vector<BodyState> simulatedState() {
        std::vector<BodyState> out;
        std::vector<engine::Rigidbody*> bodies;
        for (const auto& scene : session->runtime().scenes()) {
            for (const auto& root : scene->roots()) root->getComponentsInChildren(bodies, true);
        }
        for (engine::Rigidbody* b : bodies) {
            out.push_back({b->object().path(), b->transform().position(), b->transform().rotation(), b->velocity()});
        }
        const engine::Transform& p = player()->transform();
        out.push_back({"player", p.position(), p.rotation(), engine::Vec3::zero()});
        return out;
    }

    /// Walks for four real seconds and stands for one: the state it ends in, and that the walk
    /// pushed the crate in the way.
    std::vector<BodyState> walkAndStop(bool& pushed) {
        const auto crate = [&] { return session->runtime().findObject("Environment")->transform().find("CrateInTheWay")->position(); };
        const engine::Vec3 crateStart = crate();
        dragUpAndHold(4.0);
        frames(300);
        pushed = crate().z > crateStart.z + 0.5f;
        return simulatedState();
    }

    /// What one walk from a fresh start leaves the simulation holding.
    struct Run {
        std::vector<BodyState> bodies;  ///< every body and the player
        std::string stateHash;          ///< the run report's hash of the same
        bool pushed = false;            ///< the walk pushed the crate in the way
    };

    /// The walk from a fresh data folder with drawing between steps on or off.
    Run walk(bool interpolation) {
        session.reset();
        std::filesystem::remove_all(dataDir);
        dataDir = tarvex_test::freshFolder("data");
        Run run;
        startLevelDrawing(interpolation);
        if (!player()) return run;
        run.bodies = walkAndStop(run.pushed);
        run.stateHash = session->stateHash();
        return run;
    }
};

TEST_F(PlayerDrawnPoseTest, WalkingAtHalfSpeedTheViewMovesOnEveryFrameWithoutJumps) {
    startLevelDrawing(true);
    dragUpAndHold(10.0);
    ASSERT_TRUE(runUntil([] { return timeScale() >= 0.45f; }, 400)) << "the world speeds up while walking";

    // At time scale 0.5 a step falls on every second or third frame: the simulated view jumps a
    // whole step at a time and stands still in between, the drawn one moves a little each frame.
    float largestSimulatedMove = 0.0f;
    float largestDrawnMove = 0.0f;
    int stillFrames = 0;
    engine::Vec3 simulated = camera().transform().position();
    engine::Vec3 drawn = camera().drawnPosition();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const engine::Vec3 simulatedNow = camera().transform().position();
        const engine::Vec3 drawnNow = camera().drawnPosition();
        EXPECT_NE(drawnNow, drawn) << "frame " << i << ": the drawn view stood still";
        largestSimulatedMove = std::max(largestSimulatedMove, engine::distance(simulated, simulatedNow));
        largestDrawnMove = std::max(largestDrawnMove, engine::distance(drawn, drawnNow));
        if (engine::distance(simulated, simulatedNow) < 1e-4f) ++stillFrames;
        simulated = simulatedNow;
        drawn = drawnNow;
    }
    EXPECT_GT(timeScale(), 0.45f);
    EXPECT_GT(stillFrames, 15) << "the simulated view stands still between steps";
    EXPECT_GT(largestSimulatedMove, 0.01f) << "the player walked";
    EXPECT_LT(largestDrawnMove, 0.75f * largestSimulatedMove) << "drawn in small moves, not whole steps";
    // Drawn a little behind the simulation, never far from it.
    EXPECT_LT(engine::distance(camera().drawnPosition(), camera().transform().position()), largestSimulatedMove * 1.01f);
}

TEST_F(PlayerDrawnPoseTest, TheSimulationIsBitForBitTheSameWithDrawingBetweenStepsOff) {
    const Run off = walk(false);
    const Run on = walk(true);
    ASSERT_TRUE(off.pushed) << "the walk with drawing between steps off did not push the crate";
    ASSERT_TRUE(on.pushed) << "the walk with drawing between steps on did not push the crate";
    EXPECT_EQ(on.stateHash, off.stateHash);
    ASSERT_EQ(on.bodies.size(), off.bodies.size());
    for (std::size_t i = 0; i < on.bodies.size(); ++i) {
        const BodyState& a = on.bodies[i];
        const BodyState& b = off.bodies[i];
        SCOPED_TRACE(a.path);
        EXPECT_EQ(a.path, b.path);
        EXPECT_TRUE(sameBits(a.position, b.position));
        EXPECT_TRUE(sameBits(a.rotation, b.rotation));
        EXPECT_TRUE(sameBits(a.velocity, b.velocity));
    }
}

}  // namespace
}  // namespace playertest
