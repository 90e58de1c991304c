// The cost of one engine frame over a scene of components whose own work is next to nothing,
// so what is measured is the engine's dispatch: the frame phases and the per-component passes.
//
// Goal: a frame of 1,000 live components in at most 50 µs (50 ns per component).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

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

/// 1,000 objects with one counter each.
void BM_FrameOneComponentPerObject(benchmark::State& state) { runFrames(state, kComponents, 0); }
BENCHMARK(BM_FrameOneComponentPerObject);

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
