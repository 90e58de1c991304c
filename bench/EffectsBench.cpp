// The CPU cost of the effects a frame carries: particle simulation and its camera-facing quads,
// a trail's ribbon, the statistics overlay's text, and a GUI pass of buttons.
//
// Goals (per frame, on the benchmark machine): 1,000 live particles simulated and turned into
// quads in at most 50 µs (50 ns a particle); the overlay's text in at most 10 µs; a GUI pass of
// 20 buttons with two-line labels in at most 40 µs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/RenderStatsOverlay.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  ///< the game's frame length

engine::Camera& makeCamera(engine::Runtime& runtime) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 2, -8});
    return camera;
}

/// A fountain holding about 1,000 live particles: the frame (update) and its quads.
void BM_ParticleFrameThousand(benchmark::State& state) {
    engine::Runtime runtime;
    engine::Camera& camera = makeCamera(runtime);
    auto& ps = runtime.createObject("Fountain").addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 1000.0f;
    ps.startLifetime = 1.0f;
    ps.maxParticles = 1000;
    ps.gravityModifier = 1.0f;
    ps.shapeRadius = 0.2f;
    ps.startColor = engine::StartColor::randomFrom(engine::Gradient::solid(engine::Color::yellow()));
    for (int f = 0; f < 90; ++f) runtime.frame(kFrameDelta);  // to the steady state

    engine::DynamicGeometry geometry;
    for (auto _ : state) {
        runtime.frame(kFrameDelta);
        geometry.clear();
        ps.buildGeometry(camera, geometry);
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    // The fountain's steady state holds about 1,000 live particles, each a quad.
    if (ps.particleCount() < 900 || geometry.vertices.size() < static_cast<std::size_t>(ps.particleCount()) * 4) {
        state.SkipWithError(("the fountain held " + std::to_string(ps.particleCount()) + " particles in " +
                             std::to_string(geometry.vertices.size()) + " vertices, expected about 1,000 quads")
                                .c_str());
        return;
    }
    state.counters["particles"] = ps.particleCount();
    state.counters["per_particle"] =
        benchmark::Counter(ps.particleCount(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleFrameThousand);

/// A trail behind a circling object (about 60 points): the frame and its ribbon.
void BM_TrailFrame(benchmark::State& state) {
    engine::Runtime runtime;
    engine::Camera& camera = makeCamera(runtime);
    auto& trail = runtime.createObject("Blade").addComponent<engine::TrailRenderer>();
    trail.time = 1.0f;
    trail.minVertexDistance = 0.05f;
    float angle = 0.0f;
    const auto step = [&] {
        angle += 0.05f;
        trail.transform().setPosition({std::cos(angle) * 1.0f, 1.0f, std::sin(angle) * 1.0f});
        runtime.frame(kFrameDelta);
    };
    for (int f = 0; f < 90; ++f) step();

    engine::DynamicGeometry geometry;
    for (auto _ : state) {
        step();
        geometry.clear();
        trail.buildGeometry(camera, geometry);
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    if (trail.points().size() < 20 || geometry.vertices.empty()) {
        state.SkipWithError(("the trail kept " + std::to_string(trail.points().size()) + " points in " +
                             std::to_string(geometry.vertices.size()) + " vertices, expected about 30")
                                .c_str());
        return;
    }
    state.counters["points"] = static_cast<double>(trail.points().size());
}
BENCHMARK(BM_TrailFrame);

/// The statistics overlay's three lines of text into a screen batch.
void BM_StatsOverlayText(benchmark::State& state) {
    const auto font = engine::Font::defaultFont();
    if (!font) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    engine::RenderStats stats;
    stats.frameMs = 16.7;
    stats.drawCalls = 42;
    stats.triangles = 123456;
    engine::Batch2D batch;
    for (auto _ : state) {
        batch.clear();
        batch.addText(*font, engine::RenderStatsOverlay::statsText(stats), {8, 700}, 18.0f, engine::Color::white());
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    if (batch.vertices().size() < 4 * 20) state.SkipWithError("the overlay's text made fewer than 20 glyph quads");
}
BENCHMARK(BM_StatsOverlayText);

/// Draws a column of 20 two-line buttons each GUI pass.
class ButtonColumn final : public engine::Component {
public:
    int clicks = 0;  ///< never pressed here; read so the buttons are not optimised away

private:
    void drawGui() override {
        for (int i = 0; i < 20; ++i) {
            if (engine::Gui::button({10, 10.0f + 34.0f * static_cast<float>(i), 160, 32}, "Toggle\nstats")) ++clicks;
        }
    }
};

void BM_GuiPassTwentyButtons(benchmark::State& state) {
    if (!engine::Font::defaultFont()) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    engine::Runtime runtime;
    engine::GuiSystem gui(runtime);
    auto& column = runtime.createObject("Menu").addComponent<ButtonColumn>();
    runtime.frame(kFrameDelta);
    for (auto _ : state) {
        runtime.frame(kFrameDelta);
        benchmark::DoNotOptimize(gui.batch().vertices().data());
    }
    benchmark::DoNotOptimize(column.clicks);
    // Twenty buttons, each a background and two lines of glyphs.
    if (gui.batch().vertices().size() / 4 < 20 * 2) {
        state.SkipWithError(("the GUI pass made " + std::to_string(gui.batch().vertices().size() / 4) +
                             " quads for 20 buttons")
                                .c_str());
        return;
    }
    state.counters["quads"] = static_cast<double>(gui.batch().vertices().size() / 4);
}
BENCHMARK(BM_GuiPassTwentyButtons);

}  // namespace
