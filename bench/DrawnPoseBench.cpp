// The cost of drawing 1,000 moving bodies between physics steps (DrawnPoses): what a frame adds
// on the drawing side (working out the drawn poses, then culling and the draw list at them),
// timed in turns against the same draw list with nothing drawn apart, and what a physics step
// adds (reporting the bodies' stepped poses).
//
// Goal: the whole addition at most 20 µs a frame for 1,000 bodies (the frame's part plus one
// step's report, the most a 60 fps frame holds with the 0.02 s step below time scale 1.2).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace {

/// The thread's own CPU time: the machine is shared, and time other programs take from the core
/// is no part of the cost.
struct Clock {
    using duration = std::chrono::nanoseconds;
    static std::chrono::nanoseconds now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};

constexpr int kBodies = 1000;           ///< boxes, 40 × 25, apart so they never touch
constexpr float kFrame = 1.0f / 60.0f;  ///< the game's frame
constexpr float kIdleScale = 0.1f;      ///< the game's crawl: a step every 12th frame

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// 1,000 boxes drifting slowly without gravity in front of a camera, each drawing a cube, in
/// slow motion.
struct DriftingRoom {
    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};
    engine::RenderSystem render{runtime};  ///< headless
    engine::Camera* camera = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
    std::vector<engine::SceneObject*> bodies;

    DriftingRoom() {
        runtime.time().setTimeScale(kIdleScale);
        camera = &runtime.createObject("Camera").addComponent<engine::Camera>();
        for (int i = 0; i < kBodies; ++i) {
            engine::SceneObject& o = runtime.createObject("Box " + std::to_string(i));
            o.transform().setPosition({static_cast<float>(i % 40) * 2.0f - 40.0f, static_cast<float>(i / 40) * 2.0f - 25.0f, 80.0f});
            o.addComponent<engine::BoxCollider>();
            o.addComponent<engine::Rigidbody>().setUseGravity(false);
            o.addComponent<engine::MeshFilter>().mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube);
            renderers.push_back(&o.addComponent<engine::MeshRenderer>());
            bodies.push_back(&o);
        }
        runtime.frame(kFrame);
        for (engine::SceneObject* o : bodies) o->getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 2.0f});
        // Two steps on record, so every body is drawn between them.
        for (int f = 0; f < 30; ++f) runtime.frame(kFrame);
    }
};

/// Per frame, in turns (in both orders, alternately): RenderSystem::buildDrawList() (culling and
/// grouping the 1,000 renderers) with nothing drawn apart (`plain_us`), and DrawnPoses::prepare()
/// with the same list with every body drawn between its steps (the figure); `added_us` is the
/// median of the frames' differences (a mean would carry every time the machine took the core
/// away).
void BM_DrawnPosesFrame(benchmark::State& state) {
    DriftingRoom room;
    engine::DrawnPoses& poses = room.runtime.drawnPoses();
    double plainSeconds = 0.0;
    std::vector<double> added;
    int visible = 0;
    for (auto _ : state) {
        room.runtime.frame(kFrame);  // a step on one frame in twelve; not timed
        const float fraction = room.runtime.physicsStepFraction();
        // Turns in both orders, so neither list always finds the caches the other left.
        const auto plainList = [&] {
            poses.prepare(1.0f);  // a whole step on: nothing drawn apart, as with the switch off
            const auto t0 = Clock::now();
            visible += room.render.buildDrawList(*room.camera).visible;
            return seconds(Clock::now() - t0);
        };
        const auto drawnList = [&] {
            const auto t0 = Clock::now();
            poses.prepare(fraction);
            visible += room.render.buildDrawList(*room.camera).visible;
            return seconds(Clock::now() - t0);
        };
        visible = 0;
        double plain = 0.0;
        double drawn = 0.0;
        if (state.iterations() % 2 == 0) {
            plain = plainList();
            drawn = drawnList();
        } else {
            drawn = drawnList();
            plain = plainList();
            poses.prepare(fraction);
        }
        plainSeconds += plain;
        added.push_back(drawn - plain);
        state.SetIterationTime(drawn);

        // The work: every body drawn apart from its simulated pose, on every frame, all in view.
        int moved = 0;
        for (const engine::MeshRenderer* r : room.renderers) {
            if (room.render.drawnWorldMatrix(*r) != r->transform().localToWorld()) ++moved;
        }
        if (poses.moving() != kBodies || moved != kBodies || visible != 2 * kBodies) {
            state.SkipWithError(("moving " + std::to_string(poses.moving()) + ", matrices moved " +
                                 std::to_string(moved) + ", seen " + std::to_string(visible) + " in two lists, expected " +
                                 std::to_string(kBodies) + " each")
                                    .c_str());
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    std::nth_element(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(added.size() / 2), added.end());
    state.counters["added_us"] = added.empty() ? 0.0 : added[added.size() / 2] * 1e6;
    state.counters["bodies"] = kBodies;
}
BENCHMARK(BM_DrawnPosesFrame)->UseManualTime();

/// Per physics step: PhysicsWorld::reportDrawnPoses(), what each step adds after the simulation
/// (the 1,000 bodies' stepped poses, found through the world's bookkeeping of bodies and
/// colliders). The step itself is not timed; timing the report again after it records the same
/// poses twice, which costs the same as a fresh step's.
void BM_DrawnPosesStep(benchmark::State& state) {
    DriftingRoom room;
    engine::DrawnPoses& poses = room.runtime.drawnPoses();
    for (auto _ : state) {
        room.world.simulatePhysics(0.02f);
        const auto t0 = Clock::now();
        room.world.reportDrawnPoses();
        state.SetIterationTime(seconds(Clock::now() - t0));
        if (poses.recorded() != kBodies) {
            state.SkipWithError(("recorded " + std::to_string(poses.recorded()) + " bodies, expected " +
                                 std::to_string(kBodies))
                                    .c_str());
            return;
        }
    }
    state.counters["bodies"] = kBodies;
}
BENCHMARK(BM_DrawnPosesStep)->UseManualTime();

}  // namespace
