// The wait a player sees between the entry scene and a playable level: the main scene and the
// first level scene loaded from the real content, the way the game does it, up to the moment
// the level controller has registered with the LevelBuilder.
//
// Goal: at most 20 ms, frames included, for the first level; at most 50 ms for any shipped level
// (BM_LoadMainSceneAndLargestLevel starts from progress saved at the largest, Level_10: 20 × 68 m,
// three zones and a terrace, its navigation mesh adopted from content/nav/Level_10.json,
// baked ahead; a stale file would bake it as it loads, with a warning).
//
// What the path holds, in order: the main scene is requested and built at the end of the first
// frame; GameManager starts in the next frame and waits one more frame before it asks for the
// level; the level scene is built at the end of that frame and its controller registers in
// created(). Building the session (store, analytics, content library, runtime) and the entry
// scene happen before the clock starts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "src/level/LevelBuilder.h"

namespace {

constexpr int kMainSceneIndex = 1;  ///< place of the main scene in the build list
constexpr int kMaxFrames = 600;     ///< ten seconds of game time: the level never came up

bool levelRegistered() {
    LevelBuilder* builder = LevelBuilder::Instance();
    return builder && builder->Level();
}

/// Times the main scene and the level at saved place `savedLevel` (0: a first run), expecting
/// the scene named `levelName`.
void loadMainSceneAndLevel(benchmark::State& state, int savedLevel, const std::string& levelName) {
    std::int64_t totalFrames = 0;
    std::int64_t totalBakes = 0;
    for (auto _ : state) {
        TempDataDir dataDir(savedLevel);
        // A new session per iteration: GameSession reloads the player's statistics from the
        // fresh store, so every run starts where the store says.
        std::optional<tarvex_app::GameSession> session;
        if (!openSession(state, dataDir, session)) return;
        if (!session->start()) {
            state.SkipWithError("the entry scene could not be built");
            return;
        }
        if (levelRegistered()) {
            state.SkipWithError("a level controller is registered before the main scene was asked for");
            return;
        }

        const auto begin = std::chrono::steady_clock::now();
        session->runtime().loadScene(kMainSceneIndex);
        int frames = 0;
        while (!levelRegistered() && frames < kMaxFrames) {
            session->backend().step();
            ++frames;
        }
        const auto end = std::chrono::steady_clock::now();

        if (!levelRegistered()) {
            state.SkipWithError(("no level controller registered within " + std::to_string(kMaxFrames) + " frames").c_str());
            return;
        }
        if (session->runtime().scenes().back()->name() != levelName) {
            state.SkipWithError(("the level loaded is " + session->runtime().scenes().back()->name() + ", not " + levelName).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        totalFrames += frames;
        totalBakes += session->nav().recastBakes();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(totalFrames), benchmark::Counter::kAvgIterations);
    // Recast bakes per load: 0 while the level's mesh baked ahead is up to date.
    state.counters["navBakes"] = benchmark::Counter(static_cast<double>(totalBakes), benchmark::Counter::kAvgIterations);
}

void BM_LoadMainSceneAndLevel(benchmark::State& state) { loadMainSceneAndLevel(state, 0, "Level_1"); }
BENCHMARK(BM_LoadMainSceneAndLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadMainSceneAndLargestLevel(benchmark::State& state) { loadMainSceneAndLevel(state, 9, "Level_10"); }
BENCHMARK(BM_LoadMainSceneAndLargestLevel)->UseManualTime()->Unit(benchmark::kMillisecond);
// The other two biggest: Level_9 (26 × 50 m, the widest floor) and Level_7 (its stage on steps).
BENCHMARK_CAPTURE(loadMainSceneAndLevel, Level_9, 8, "Level_9")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadMainSceneAndLevel, Level_7, 6, "Level_7")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
