// The player walking the first level in slow motion: the view glides on every frame instead of
// jumping on the physics steps, and drawing between steps changes nothing the game simulates
// (two runs forked from one process, the switch on in one and off in the other).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

    /// The walk in a child process forked from this one, so that both runs start from the same
    /// memory (the physics bookkeeping may still order things by address) and differ only in
    /// the switch. Empty when the child's run went wrong.
    std::vector<BodyState> walkInChild(bool interpolation) {
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            startLevelDrawing(interpolation);
            bool pushed = false;
            const std::vector<BodyState> state = player() ? walkAndStop(pushed) : std::vector<BodyState>{};
            if (!pushed) _exit(1);
            for (const BodyState& b : state) {
                const std::uint32_t n = static_cast<std::uint32_t>(b.path.size());
                const float pose[10] = {b.position.x, b.position.y, b.position.z, b.rotation.x, b.rotation.y,
                                        b.rotation.z, b.rotation.w, b.velocity.x, b.velocity.y, b.velocity.z};
                if (write(fds[1], &n, sizeof n) != sizeof n || write(fds[1], b.path.data(), n) != static_cast<ssize_t>(n) ||
                    write(fds[1], pose, sizeof pose) != sizeof pose) {
                    _exit(2);
                }
            }
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        std::vector<BodyState> out;
        std::uint32_t n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            BodyState b;
            b.path.resize(n);
            float pose[10];
            if (read(fds[0], b.path.data(), n) != static_cast<ssize_t>(n) || read(fds[0], pose, sizeof pose) != sizeof pose) break;
            b.position = {pose[0], pose[1], pose[2]};
            b.rotation = {pose[3], pose[4], pose[5], pose[6]};
            b.velocity = {pose[7], pose[8], pose[9]};
            out.push_back(std::move(b));
        }
        close(fds[0]);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        return out;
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
    const std::vector<BodyState> off = walkInChild(false);
    const std::vector<BodyState> on = walkInChild(true);
    ASSERT_FALSE(off.empty()) << "the run with drawing between steps off did not finish";
    ASSERT_FALSE(on.empty()) << "the run with drawing between steps on did not finish";
    ASSERT_EQ(on.size(), off.size());
    for (std::size_t i = 0; i < on.size(); ++i) {
        SCOPED_TRACE(on[i].path);
        EXPECT_EQ(on[i].path, off[i].path);
        EXPECT_TRUE(sameBits(on[i].position, off[i].position));
        EXPECT_TRUE(sameBits(on[i].rotation, off[i].rotation));
        EXPECT_TRUE(sameBits(on[i].velocity, off[i].velocity));
    }
}

}  // namespace
}  // namespace playertest
