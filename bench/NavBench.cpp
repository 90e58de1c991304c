// Navigation: baking the largest shipped level's navigation mesh (Level_10, a 20 × 68 m floor
// with walls, a terrace on steps, pillars and props), and 200 agents walking Level_3 (28 × 46 m,
// the grid below is laid over it), one physics step of the crowd per iteration (the floor probe
// under each agent included).
// And what a level's load does instead of the bake: read its mesh baked ahead
// (content/nav/Level_10.json) and make the Detour mesh, query and crowd from it.
// Goals: bake at most 50 ms; the agents' share of the 2 ms frame of 200 awake enemies is
// reported (the enemies' range and sight tests and animation come on top).

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/NavMeshFile.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"

namespace {

using engine::Vec3;

constexpr const char* kLargestLevel = "Level_10";
constexpr const char* kAgentsLevel = "Level_3";  ///< the level the agents' grid is laid over

/// A runtime with the level's objects alive, and the navigation and physics worlds.
struct LevelWorld {
    explicit LevelWorld(const char* level) : lib(TARVEX_CONTENT_DIR) {
        Tarvex::registerGameTypes();
        settings = lib.loadProjectSettings().value_or(engine::ProjectSettings{});
        lib.setSettings(settings);
        runtime = std::make_unique<engine::Runtime>(settings);
        auto navSettings = lib.load<engine::NavMeshSettings>("data/nav/NavMeshSettings.json");
        nav = std::make_unique<engine::NavWorld>(*runtime, navSettings ? *navSettings : engine::NavMeshSettings{});
        physics = std::make_unique<engine::PhysicsWorld>(*runtime);
        if (auto scene = lib.buildScene(level, 0)) runtime->addScene(std::move(scene));
    }
    ~LevelWorld() {
        physics.reset();
        nav.reset();
        runtime.reset();
    }

    engine::ContentLibrary lib;
    engine::ProjectSettings settings;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::NavWorld> nav;
    std::unique_ptr<engine::PhysicsWorld> physics;
};

void bakeLevel(benchmark::State& state, const char* level) {
    LevelWorld world(level);
    int polygons = 0;
    for (auto _ : state) {
        const double t0 = bench::threadSeconds();
        const bool baked = world.nav->bake();
        state.SetIterationTime(bench::threadSeconds() - t0);
        polygons = world.nav->polygonCount();
        if (!baked || polygons < 10) {
            state.SkipWithError("the level baked no navigation mesh");
            return;
        }
    }
    state.counters["polygons"] = polygons;
}
void BM_BakeLargestLevel(benchmark::State& state) { bakeLevel(state, kLargestLevel); }
BENCHMARK(BM_BakeLargestLevel)->UseManualTime()->Unit(benchmark::kMillisecond);
// Every shipped level's bake, for the table in bench/README.md.
BENCHMARK_CAPTURE(bakeLevel, Level_9, "Level_9")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bakeLevel, Level_7, "Level_7")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AdoptLargestLevelsBakedMesh(benchmark::State& state) {
    LevelWorld world(kLargestLevel);
    int polygons = 0;
    for (auto _ : state) {
        const double t0 = bench::threadSeconds();
        const std::optional<engine::NavMeshData> data = engine::readNavMeshFile(world.lib.root(), kLargestLevel);
        const bool adopted = data && world.nav->adopt(*data);
        state.SetIterationTime(bench::threadSeconds() - t0);
        polygons = world.nav->polygonCount();
        if (!adopted || polygons < 10) {
            state.SkipWithError("content/nav/Level_10.json gave no navigation mesh");
            return;
        }
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_AdoptLargestLevelsBakedMesh)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TwoHundredAgentsStep(benchmark::State& state) {
    LevelWorld world(kAgentsLevel);
    if (!world.nav->bake()) {
        state.SkipWithError("the level baked no navigation mesh");
        return;
    }
    // A 10 × 20 grid over the floor; each agent walks to the mirrored point and back.
    struct Walker {
        engine::NavMeshAgent* agent;
        Vec3 a, b;
        bool toB = true;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 20; ++j) {
            const Vec3 p{-8.0f + 2.5f * static_cast<float>(i), 0, -4.0f + 2.2f * static_cast<float>(j)};
            engine::SceneObject& o = world.runtime->createObject("Agent");
            o.transform().setPosition(p);
            auto& agent = o.addComponent<engine::NavMeshAgent>();
            agent.setStoppingDistance(0.5f);
            walkers.push_back({&agent, p, Vec3{8.0f - (p.x - 8.0f) * 0.5f, 0, 35.0f - p.z}});
        }
    }
    int placed = 0;
    for (auto& w : walkers) {
        if (!w.agent->isOnNavMesh()) continue;
        ++placed;
        w.agent->setDestination(w.b);
    }
    if (placed != 200) {
        state.SkipWithError("not every agent stands on the mesh");
        return;
    }
    // Up to speed before the timing starts.
    for (int i = 0; i < 50; ++i) world.nav->simulatePhysics(0.02f);
    double walked = 0.0;
    std::vector<Vec3> before(walkers.size());
    for (auto _ : state) {
        for (std::size_t k = 0; k < walkers.size(); ++k) before[k] = walkers[k].agent->transform().position();
        const double t0 = bench::threadSeconds();
        world.nav->simulatePhysics(0.02f);
        state.SetIterationTime(bench::threadSeconds() - t0);
        for (std::size_t k = 0; k < walkers.size(); ++k) {
            Walker& w = walkers[k];
            walked += static_cast<double>(engine::distance(before[k], w.agent->transform().position()));
            if (w.agent->remainingDistance() <= w.agent->stoppingDistance()) {
                w.toB = !w.toB;
                w.agent->setDestination(w.toB ? w.b : w.a);
            }
        }
    }
    // At 3.5 m/s an agent walks 7 cm a step; most of them must be on their way.
    const double perAgentStep = walked / (200.0 * static_cast<double>(state.iterations()));
    if (perAgentStep < 0.02) state.SkipWithError(("the agents hardly moved: " + std::to_string(perAgentStep)).c_str());
    state.counters["m_per_agent_step"] = perAgentStep;
}
BENCHMARK(BM_TwoHundredAgentsStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
