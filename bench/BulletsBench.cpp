// 1,000 bullets in flight over a floor of 1,000 static tiles: the physics step with their
// sphere sweeps, and the frame's work for their render objects and trails.
//
// Each iteration builds a fresh world, fires 1,000 bullets from the game's bullet template
// (render object, trail) at 20 m/s along +x at heights 0.5 to 3 m, so none hits anything, and
// runs 60 frames of exactly one physics step each. Markers bracket the parts: a component made
// before the bullets marks the start of the components' physics step and of the update pass, a
// frame system registered after the physics world marks the end of the step (simulation
// included), a component made after the bullets the end of the update pass; the trails'
// ribbons are then built for a camera (the CPU geometry drawing would hand the device). All
// timed in CPU time of the thread. Afterwards every bullet must still fly, have moved exactly
// 60 steps and have a trail of points, or the benchmark fails.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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

constexpr int kBullets = 1000;
constexpr int kFrames = 60;
constexpr float kSpeed = 20.0f;
constexpr float kStep = 0.02f;

/// Where the parts of a frame begin and end, in thread seconds.
struct Marks {
    double stepStart = 0, stepEnd = 0, updateStart = 0, updateEnd = 0;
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
    void simulatePhysics(float) override { marks_.stepEnd = bench::threadSeconds(); }

private:
    Marks& marks_;  ///< written after the simulation
};

void BM_BulletsInFlight(benchmark::State& state) {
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

    double stepSeconds = 0, updateSeconds = 0, trailSeconds = 0;
    std::int64_t steps = 0, frames = 0;
    std::size_t trailVertices = 0;
    for (auto _ : state) {
        Marks marks;
        engine::Runtime runtime;
        engine::PhysicsWorld world(runtime);
        StepEnd stepEnd(marks);
        runtime.addSystem(stepEnd);
        runtime.time().setTimeScale(1.0f);
        runtime.createObject("StepStart").addComponent<StepStart>().marks = &marks;
        for (int i = 0; i < 1000; ++i) {  // 40 × 25 tiles of 1 m
            engine::SceneObject& tile = runtime.createObject("Tile");
            tile.transform().setPosition({static_cast<float>(i % 40), -0.5f, static_cast<float>(i / 40)});
            tile.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
        }
        std::vector<engine::Ref<Bullet>> bullets;
        std::vector<engine::Vec3> from;
        for (int i = 0; i < kBullets; ++i) {
            const engine::Vec3 at{static_cast<float>(i % 10) * 0.5f, 0.5f + static_cast<float>(i / 10 % 10) * 0.25f,
                                  0.5f + static_cast<float>(i / 100) * 2.4f};
            engine::SceneObject& copy = runtime.instantiate(*prefab->root(), at, engine::Quat::lookRotation({1, 0, 0}));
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

        runtime.frame(kStep);  // started: render objects detached; first step
        engine::DynamicGeometry geometry;
        for (int f = 0; f < kFrames; ++f) {
            runtime.frame(kStep);
            stepSeconds += marks.stepEnd - marks.stepStart;
            updateSeconds += marks.updateEnd - marks.updateStart;
            const double t0 = bench::threadSeconds();
            geometry.clear();
            for (engine::TrailRenderer* trail : trails) trail->buildGeometry(camera, geometry);
            trailSeconds += bench::threadSeconds() - t0;
            trailVertices = geometry.vertices.size();
            ++steps;
            ++frames;
        }
        // The work that was timed: every bullet flew 61 steps and trails a ribbon.
        if (Bullet::InFlightCount() != kBullets) state.SkipWithError("bullets were lost");
        for (int i = 0; i < kBullets; ++i) {
            Bullet* b = bullets[i].get();
            const float flown = b ? b->transform().position().x - from[i].x : -1.0f;
            if (std::abs(flown - kSpeed * kStep * (kFrames + 1)) > 1e-2f) {
                state.SkipWithError("a bullet did not fly its steps");
                break;
            }
            if (trails[i]->points().size() < 10) {
                state.SkipWithError("a trail has no ribbon");
                break;
            }
        }
        if (trailVertices < static_cast<std::size_t>(kBullets) * 20) state.SkipWithError("the ribbons were not built");
        runtime.removeSystem(stepEnd);
    }
    state.counters["step_ms"] = stepSeconds / static_cast<double>(steps) * 1e3;
    state.counters["frame_ms"] = (updateSeconds + trailSeconds) / static_cast<double>(frames) * 1e3;
    state.counters["update_ms"] = updateSeconds / static_cast<double>(frames) * 1e3;
    state.counters["trails_ms"] = trailSeconds / static_cast<double>(frames) * 1e3;
    state.counters["bullets"] = kBullets;
}
BENCHMARK(BM_BulletsInFlight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
