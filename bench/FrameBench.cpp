// The cost of one engine frame over a scene of components whose own work is next to nothing,
// so what is measured is the engine's dispatch: the frame phases and the per-component passes.
//
// Goal: a frame of 1,000 live components in at most 50 µs (50 ns per component), and a frame of
// 2,000 or 4,000 costing no more than 2 or 4 times one of 1,000 (timed in turns).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/SizedTurns.h"
#include "bench/ThreadClock.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  ///< the game's frame length
constexpr int kComponents = 1000;            ///< components in the scenes below
constexpr int kWarmUpFrames = 3;             ///< enough for every component to have started

/// Adds one to a shared counter each frame: the least a component can do.
class TickCounter final : public engine::Component {
public:
    explicit TickCounter(std::int64_t& ticks) : ticks_(ticks) {}

private:
    void update() override { ++ticks_; }

    std::int64_t& ticks_;  ///< shared by every counter of the scene
};

/// Seconds per frame and per component of the scene (live or not), and how many are live.
void reportFrameCost(benchmark::State& state, int components, int liveComponents) {
    using benchmark::Counter;
    state.counters["frame"] = Counter(1.0, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_component"] = Counter(components, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["live"] = liveComponents;
}

/// Builds `objects` objects holding `components` counters between them; every
/// `inactiveEvery`-th object (0: none) is switched off after its counters are added. Then
/// runs the frames.
void runFrames(benchmark::State& state, int objects, int inactiveEvery, int components = kComponents) {
    engine::Runtime runtime;
    std::int64_t ticks = 0;
    const int perObject = components / objects;
    int liveComponents = 0;
    for (int o = 0; o < objects; ++o) {
        engine::SceneObject& object = runtime.createObject("Counter " + std::to_string(o));
        for (int c = 0; c < perObject; ++c) object.addComponent<TickCounter>(ticks);
        if (inactiveEvery > 0 && o % inactiveEvery == 0) {
            object.setActive(false);
        } else {
            liveComponents += perObject;
        }
    }
    for (int f = 0; f < kWarmUpFrames; ++f) runtime.frame(kFrameDelta);

    ticks = 0;
    for (auto _ : state) {
        runtime.frame(kFrameDelta);
        benchmark::DoNotOptimize(ticks);
    }

    // A scene where some counters never ran would make the figure meaningless.
    const std::int64_t expected = static_cast<std::int64_t>(state.iterations()) * liveComponents;
    if (ticks != expected) {
        state.SkipWithError(("counters ticked " + std::to_string(ticks) + " times, expected " +
                             std::to_string(expected)).c_str());
        return;
    }
    reportFrameCost(state, components, liveComponents);
}

/// A scene of `components` objects with one counter each, in a runtime of its own.
struct CounterScene {
    engine::Runtime runtime;
    std::int64_t ticks = 0;
    int components;

    explicit CounterScene(int count) : components(count) {
        for (int o = 0; o < count; ++o) {
            runtime.createObject("Counter " + std::to_string(o)).addComponent<TickCounter>(ticks);
        }
        for (int f = 0; f < kWarmUpFrames; ++f) runtime.frame(kFrameDelta);
        ticks = 0;
    }
    /// Seconds for `frames` frames; empty when some counter missed a frame.
    double timeFrames(int frames, std::string& problem) {
        const double begin = bench::threadSeconds();
        for (int f = 0; f < frames; ++f) runtime.frame(kFrameDelta);
        const double seconds = bench::threadSeconds() - begin;
        const std::int64_t expected = static_cast<std::int64_t>(frames) * components;
        if (ticks != expected) {
            problem = std::to_string(components) + " counters ticked " + std::to_string(ticks) + " times in " +
                      std::to_string(frames) + " frames, expected " + std::to_string(expected);
        }
        ticks = 0;
        return seconds;
    }
};

constexpr int kFramesPerTurn = 200;  ///< frames of one scene before the other's turn

/// `range(0)` objects with one counter each; with more than 1,000 the scene of 1,000 takes turns
/// with it (bench/SizedTurns.h). The iteration's time is the sized scene's frames, in CPU time
/// of the thread (bench/ThreadClock.h). Counters:
/// `frame_us`, `per_component_ns`, and `growth` = a frame of the scene ÷ a frame of the 1,000.
void BM_FrameOneComponentPerObject(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const bench::SizedTurnTotals t = bench::timeInTurns(state, components, kComponents, [](int count, std::string& problem) {
        CounterScene scene(count);
        return scene.timeFrames(kFramesPerTurn, problem);
    });
    if (state.error_occurred()) return;
    const double frames = static_cast<double>(state.iterations()) * kFramesPerTurn;
    state.counters["frame_us"] = t.sized / frames * 1e6;
    state.counters["per_component_ns"] = t.sized / frames / components * 1e9;
    if (components != kComponents) state.counters["growth"] = t.sized / t.base;
}
BENCHMARK(BM_FrameOneComponentPerObject)
    ->ArgName("components")
    ->Arg(kComponents)
    ->Arg(2 * kComponents)
    ->Arg(4 * kComponents)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

/// 100 objects with ten counters each, all active: the reference for the next one.
void BM_FrameTenComponentsPerObject(benchmark::State& state) { runFrames(state, 100, 0); }
BENCHMARK(BM_FrameTenComponentsPerObject);

/// The same 100 objects with every other one inactive: the 500 counters on them should cost
/// next to nothing, so the frame should take about as long as the next one's.
void BM_FrameHalfObjectsInactive(benchmark::State& state) { runFrames(state, 100, 2); }
BENCHMARK(BM_FrameHalfObjectsInactive);

/// Only the 50 active objects of the scene above: what the inactive half is compared against.
void BM_FrameActiveHalfOnly(benchmark::State& state) { runFrames(state, 50, 0, 500); }
BENCHMARK(BM_FrameActiveHalfOnly);

}  // namespace
