// Bullets in flight (250, 500 and 1,000) over a floor of 1,000 static tiles: the physics step
// with their sphere sweeps, and the frame's work for their render objects and trails, and how it
// grows with the bullets.
//
// Each iteration builds a fresh world (and, in turns with it, one of 250 bullets:
// bench/SizedTurns.h), fires the bullets from the game's bullet template
// (render object, trail) at 20 m/s along +x at heights 0.5 to 3 m, so none hits anything, and
// runs 120 frames of 1/60 s at time scale 0.5 (a finger down), a physics step every 2.4 frames. Markers bracket the parts: a component made
// before the bullets marks the start of the components' physics step and of the update pass, a
// frame system registered after the physics world marks the end of the step (simulation
// included), a component made after the bullets the end of the update pass; the trails'
// ribbons are then built for a camera, one at a time into one buffer as the draw pass does (the
// CPU geometry drawing would hand the device), and count in the frame. All timed in CPU time of
// the thread. Afterwards every bullet must still fly, have moved exactly its steps and have a
// trail of points, and the last frame's ribbons must hold two vertices for every point (and
// for the head) and six indices between two, or the benchmark fails.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/SizedTurns.h"
#include "bench/ThreadClock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/items/Bullet.h"
#include "src/items/WeaponData.h"

namespace {

using Tarvex::Runtime::CharacterSystem::Bullet;
using Tarvex::Runtime::CharacterSystem::WeaponData;

constexpr int kBaseBullets = 250;  ///< the size the others are timed in turns with
constexpr int kFrames = 120;
constexpr float kSpeed = 20.0f;
constexpr float kStep = 0.02f;

/// Where the parts of a frame begin and end, in thread seconds.
struct Marks {
    double stepStart = 0, updateStart = 0, updateEnd = 0;
};

class StepStart final : public engine::Component {
public:
    Marks* marks = nullptr;  ///< written each step and frame
    void physicsStep() override { marks->stepStart = bench::threadSeconds(); }
    void update() override { marks->updateStart = bench::threadSeconds(); }
};

class UpdateEnd final : public engine::Component {
public:
    Marks* marks = nullptr;  ///< written each frame
    void update() override { marks->updateEnd = bench::threadSeconds(); }
};

class StepEnd final : public engine::FrameSystem {
public:
    explicit StepEnd(Marks& m) : marks_(m) {}
    void simulatePhysics(float) override {
        seconds += bench::threadSeconds() - marks_.stepStart;
        ++steps;
    }
    double seconds = 0;     ///< the timed steps, summed
    std::int64_t steps = 0;  ///< steps taken

private:
    Marks& marks_;  ///< holds the step's start
};

/// What one world's run took and left, in thread seconds (summed over its frames and steps).
struct FlightRun {
    double stepSeconds = 0, updateSeconds = 0, trailSeconds = 0;
    std::int64_t steps = 0, frames = 0;
    std::size_t trailVertices = 0;  ///< of the last frame's ribbons
    std::size_t trailPoints = 0;    ///< of the first bullet's trail at the end
    double seconds() const { return stepSeconds + updateSeconds + trailSeconds; }
};

/// Builds a world with `count` bullets, runs its frames, checks the work; the run, or the
/// problem in `problem`.
FlightRun flyBullets(const std::shared_ptr<WeaponData>& data, int count, std::string& problem) {
    FlightRun run;
    const float dt = 1.0f / 60.0f;
    Marks marks;
    engine::Runtime runtime;
    engine::PhysicsWorld world(runtime);
    StepEnd stepEnd(marks);
    runtime.addSystem(stepEnd);
    runtime.time().setTimeScale(0.5f);  // a finger down: a step every 2.4 frames
    runtime.createObject("StepStart").addComponent<StepStart>().marks = &marks;
    for (int i = 0; i < 1000; ++i) {  // 40 × 25 tiles of 1 m
        engine::SceneObject& tile = runtime.createObject("Tile");
        tile.transform().setPosition({static_cast<float>(i % 40), -0.5f, static_cast<float>(i / 40)});
        tile.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
    }
    std::vector<engine::Ref<Bullet>> bullets;
    std::vector<engine::Vec3> from;
    for (int i = 0; i < count; ++i) {
        const engine::Vec3 at{static_cast<float>(i % 10) * 0.5f, 0.5f + static_cast<float>(i / 10 % 10) * 0.25f,
                              0.5f + static_cast<float>(i / 100) * 2.4f};
        engine::SceneObject& copy = runtime.instantiate(*data->bulletPrefab->root(), at, engine::Quat::lookRotation({1, 0, 0}));
        Bullet* b = copy.getComponent<Bullet>();
        b->Init(data);
        bullets.emplace_back(b);
        from.push_back(at);
    }
    runtime.createObject("UpdateEnd").addComponent<UpdateEnd>().marks = &marks;
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 2, -5});
    std::vector<engine::TrailRenderer*> trails;
    for (auto& b : bullets) trails.push_back(b->getComponentInChildren<engine::TrailRenderer>());

    runtime.frame(dt);  // started: render objects detached
    stepEnd.seconds = 0;
    const std::int64_t stepsBefore = stepEnd.steps;
    engine::DynamicGeometry geometry;
    std::size_t trailIndices = 0;
    for (int f = 0; f < kFrames; ++f) {
        runtime.frame(dt);
        run.updateSeconds += marks.updateEnd - marks.updateStart;
        // One ribbon at a time into one buffer, as the draw pass hands each to the device.
        const double t0 = bench::threadSeconds();
        std::size_t vertices = 0, indices = 0;
        for (engine::TrailRenderer* trail : trails) {
            geometry.clear();
            trail->buildGeometry(camera, geometry);
            vertices += geometry.vertices.size();
            indices += geometry.indices.size();
        }
        run.trailSeconds += bench::threadSeconds() - t0;
        run.trailVertices = vertices;
        trailIndices = indices;
        ++run.frames;
    }
    runtime.removeSystem(stepEnd);
    run.stepSeconds = stepEnd.seconds;
    run.steps = stepEnd.steps - stepsBefore;

    // The ribbons of the last frame: two vertices a point and one pair for the head where
    // the bullet has moved on from its newest point, six indices between two pairs.
    std::size_t pairs = 0, segments = 0;
    for (const engine::TrailRenderer* trail : trails) {
        const auto& points = trail->points();
        if (points.empty()) continue;
        const bool head = distance(points.back().position, trail->transform().position()) > 1e-4f;
        const std::size_t n = points.size() + (head ? 1 : 0);
        if (n < 2) continue;
        pairs += n;
        segments += n - 1;
    }
    if (run.trailVertices != 2 * pairs || trailIndices != 6 * segments) {
        problem = "the ribbons do not hold two vertices a point and six indices between points";
        return run;
    }
    // The work that was timed: every bullet flew every step and trails a ribbon.
    if (Bullet::InFlightCount() != count) {
        problem = "bullets were lost: " + std::to_string(Bullet::InFlightCount()) + " of " + std::to_string(count) + " in flight";
        return run;
    }
    if (stepEnd.steps < kFrames / 3) {
        problem = "too few physics steps";
        return run;
    }
    for (int i = 0; i < count; ++i) {
        Bullet* b = bullets[i].get();
        const float flown = b ? b->transform().position().x - from[i].x : -1.0f;
        if (std::abs(flown - kSpeed * kStep * static_cast<float>(stepEnd.steps)) > 1e-2f) {
            problem = "a bullet did not fly its steps";
            return run;
        }
        if (trails[i]->points().size() < 10) {
            problem = "a trail has no ribbon";
            return run;
        }
    }
    if (run.trailVertices < static_cast<std::size_t>(count) * 20) problem = "the ribbons were not built";
    run.trailPoints = trails[0]->points().size();
    return run;
}

void BM_BulletsInFlight(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Tarvex::registerGameTypes();
    engine::AudioSystem::setContentRoot(TARVEX_CONTENT_DIR);  // the trail's shot sound is checked on load
    engine::ContentLibrary content(TARVEX_CONTENT_DIR);
    const std::shared_ptr<engine::Template> prefab = content.loadTemplate("templates/items/Bullet.json");
    if (!prefab || !prefab->root()) {
        state.SkipWithError("templates/items/Bullet.json did not load");
        return;
    }
    auto data = std::make_shared<WeaponData>();
    data->bulletSpeed = kSpeed;
    data->bulletRadius = 0.05f;
    data->bulletPrefab = prefab;

    FlightRun sized;  // the runs of the benchmark's size, summed
    const bench::SizedTurnTotals totals = bench::timeInTurns(state, size, kBaseBullets, [&](int count, std::string& problem) {
        const FlightRun run = flyBullets(data, count, problem);
        if (count == size && problem.empty()) {
            sized.stepSeconds += run.stepSeconds;
            sized.updateSeconds += run.updateSeconds;
            sized.trailSeconds += run.trailSeconds;
            sized.steps += run.steps;
            sized.frames += run.frames;
            sized.trailVertices = run.trailVertices;
            sized.trailPoints = run.trailPoints;
        }
        return run.seconds();
    });
    if (sized.frames == 0 || sized.steps == 0) return;
    const double frames = static_cast<double>(sized.frames);
    state.counters["bullets"] = size;
    state.counters["step_ms"] = sized.stepSeconds / static_cast<double>(sized.steps) * 1e3;
    state.counters["update_ms"] = sized.updateSeconds / frames * 1e3;
    state.counters["trails_ms"] = sized.trailSeconds / frames * 1e3;
    state.counters["frame_ms"] = (sized.updateSeconds + sized.trailSeconds) / frames * 1e3;
    // Everything timed, the steps spread over the frames that hold them.
    state.counters["whole_frame_ms"] = sized.seconds() / frames * 1e3;
    state.counters["per_bullet_us"] = sized.seconds() / frames * 1e6 / size;
    if (size != kBaseBullets && totals.base > 0) {
        state.counters["growth"] = totals.sized / totals.base;
        state.counters["growth_per_bullet"] = totals.sized / totals.base * kBaseBullets / size;
    }
    state.counters["trail_points"] = static_cast<double>(sized.trailPoints);
    state.counters["trail_vertices"] = static_cast<double>(sized.trailVertices);
}
BENCHMARK(BM_BulletsInFlight)->ArgName("bullets")->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
