// One whole offscreen frame of each shipped level as a player sees it while playing (the menu
// tapped away, the gameplay HUD over the level, the sun's shadow, the sky and the fog), at
// 1280 × 720 with four samples a pixel, LP_NUM_THREADS=2 (set here unless given).
//
// Goals: at most 10 ms a frame at render scale 1; at most 5 ms at render scale 0.5; the sun's
// shadow pass at most 30 % of the frame.
//
// Each level is started the way the game does it (saved progress names the level, the main
// scene loads it) in an offscreen window, its title screen tapped away, and left 90 frames to
// settle (the tap's burst of full speed is over by then: the world crawls). Then frames with
// shadows on and off take turns, frame by frame, on the same render target (the pipeline asset
// switched between them), so `shadow_share` (1 − off / on, medians) is timed within one run.
// The figure is the median frame with shadows on; each frame is the window's step (the engine
// frame, the swap and the wait for the rasteriser), wall time. The work is checked after the
// run: the level is up under the gameplay window (neither the menu nor the result showing),
// renderers are seen, and the frames with shadows had the casters' triangles in the sun's map
// in force (drawn that frame, or the still casters' map kept from an earlier one: `maps_kept`
// is the share of frames that kept it) while those without had none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/scene/PointerEvent.h"
#include "engine/ui/Canvas.h"
#include "src/level/LevelBuilder.h"
#include "src/ui/WindowManager.h"

namespace {

constexpr int kLoadFrames = 600;   ///< at most, for the main scene and the level to come up under the menu
constexpr int kSettleFrames = 90;  ///< after the tap, before timing

using Orbin::WindowsManager::WindowManager;
using Orbin::WindowsManager::Windows;

bool shown(Windows kind) {
    WindowManager* windows = WindowManager::Instance();
    if (!windows) return false;
    const auto& w = (*windows)[kind];
    return w.windowCanvas && w.windowCanvas->isEnabled();
}

std::shared_ptr<engine::RenderPipelineSettings> pipeline(float renderScale, int samples, bool shadows) {
    auto settings = std::make_shared<engine::RenderPipelineSettings>();
    settings->renderScale = renderScale;
    settings->msaaSamples = samples;
    settings->shadows = shadows;
    return settings;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Arguments: the saved level (0 to 9), the render scale in percent and the samples a pixel.
void BM_LevelFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    const int level = static_cast<int>(state.range(0));
    const float scale = static_cast<float>(state.range(1)) / 100.0f;
    const int samples = static_cast<int>(state.range(2));
    TempDataDir dataDir(level);
    std::optional<tarvex_app::GameSession> session;
    if (!openSession(state, dataDir, session)) return;
    engine::SdlBackend::Options options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = true;
    options.fixedStep = true;
    options.dataDir = dataDir.path();
    if (!session->openWindow(options)) {
        state.SkipWithError("no offscreen GL window here");
        return;
    }
    if (!session->start()) {
        state.SkipWithError("the entry scene could not be built");
        return;
    }
    engine::SdlBackend& window = *session->window();
    const auto on = pipeline(scale, samples, true);
    const auto off = pipeline(scale, samples, false);
    engine::RenderPipelineSettings::setActive(on);
    auto menuOverALevel = [] { return LevelBuilder::Instance() && LevelBuilder::Instance()->Level() && shown(Windows::Menu); };
    for (int i = 0; i < kLoadFrames && !menuOverALevel(); ++i) window.step();
    if (!menuOverALevel()) {
        state.SkipWithError("the level never came up under the menu");
        return;
    }
    // The player's tap on the title screen starts the level.
    using Pointer = engine::PointerEvent::Type;
    session->runtime().queuePointer(engine::PointerEvent{Pointer::down, 1, {640, 200}});
    window.step();
    session->runtime().queuePointer(engine::PointerEvent{Pointer::up, 1, {640, 200}});
    window.run(kSettleFrames);

    std::vector<double> withShadows;
    std::vector<double> withoutShadows;
    int visible = 0;
    long trianglesOn = 0;   ///< in the sun's map in force, frames with shadows (the last one)
    long trianglesOff = 0;  ///< the same, frames without (the last one)
    int mapsKept = 0;       ///< frames with shadows that kept the map of an earlier frame
    auto frame = [&](const std::shared_ptr<engine::RenderPipelineSettings>& settings) {
        engine::RenderPipelineSettings::setActive(settings);
        const auto begin = std::chrono::steady_clock::now();
        window.step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    bool onFirst = true;
    for (auto _ : state) {
        // Both orders in alternate turns, so neither setting always follows the other.
        double secondsOn = 0;
        double secondsOff = 0;
        if (onFirst) {
            secondsOn = frame(on);
            trianglesOn = window.renderSystem()->stats().shadowTriangles;
            mapsKept += window.renderSystem()->stats().shadowMapsKept;
            secondsOff = frame(off);
            trianglesOff = window.renderSystem()->stats().shadowTriangles;
        } else {
            secondsOff = frame(off);
            trianglesOff = window.renderSystem()->stats().shadowTriangles;
            secondsOn = frame(on);
            trianglesOn = window.renderSystem()->stats().shadowTriangles;
            mapsKept += window.renderSystem()->stats().shadowMapsKept;
        }
        onFirst = !onFirst;
        visible = window.renderSystem()->stats().visible;
        withShadows.push_back(secondsOn);
        withoutShadows.push_back(secondsOff);
        state.SetIterationTime(secondsOn);
    }
    engine::RenderPipelineSettings::setActive(nullptr);

    LevelBuilder* builder = LevelBuilder::Instance();
    if (!builder || !builder->Level()) {
        state.SkipWithError("no level came up");
        return;
    }
    if (shown(Windows::Menu) || shown(Windows::Result) || !shown(Windows::Gameplay)) {
        state.SkipWithError("the frames timed were not the gameplay window's (the menu or the result was up)");
        return;
    }
    if (visible < 10) {
        state.SkipWithError(("only " + std::to_string(visible) + " renderers seen").c_str());
        return;
    }
    if (trianglesOn <= 0 || trianglesOff != 0) {
        state.SkipWithError("the frames with shadows had no casters in the sun's map, or those without had a map");
        return;
    }
    const double frameOn = median(withShadows);
    const double frameOff = median(withoutShadows);
    state.counters["frame_ms"] = frameOn * 1e3;
    state.counters["no_shadow_ms"] = frameOff * 1e3;
    state.counters["shadow_share"] = frameOn > 0 ? 1.0 - frameOff / frameOn : 0.0;
    state.counters["visible"] = visible;
    state.counters["caster_triangles"] = static_cast<double>(trianglesOn);
    state.counters["maps_kept"] = static_cast<double>(mapsKept) / static_cast<double>(withShadows.size());
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset"));
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "scale_percent", "samples"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {100, 50}, {4}})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// What does not scale with the view (render scale 0.1), and one sample a pixel, on three levels.
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "scale_percent", "samples"})
    ->ArgsProduct({{0, 1, 2}, {100, 50, 10}, {1}})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "scale_percent", "samples"})
    ->ArgsProduct({{0, 1, 2}, {10}, {4}})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
