// The renderer's CPU costs over 1,000 renderers, and one whole offscreen frame of 1,000 cubes.
//
// Goals: visibility of 1,000 renderers against one camera in at most 100 µs, and of 2,000 or
// 4,000 in no more than 2 or 4 times that (timed in turns); the draw list of
// 1,000 renderers sharing a few mesh-material pairs in at most 1 ms. The whole frame has no
// goal; its figure is recorded with LP_NUM_THREADS=2 (set here unless given).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <string>

#include "bench/SizedTurns.h"
#include "bench/ThreadClock.h"
#include "engine/core/Screen.h"
#include "engine/platform/OffscreenGl.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr int kRenderers = 1000;

std::shared_ptr<engine::Material> litMaterial(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    m->loaded();
    return m;
}

/// `count` shapes (1,000 by default) on 25 × 40 grids in front of a camera at the origin, each
/// further thousand a grid 3 m further away; `inViewOfFour` of every 4 are inside its view, the
/// others off to the side. Cubes and spheres (or only cubes) × two materials.
engine::Camera& buildScene(engine::Runtime& runtime, int inViewOfFour, bool onlyCubes = false, int count = kRenderers) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    runtime.createObject("Light").addComponent<engine::Light>().transform().setEulerAngles(engine::Vec3{50, 30, 0});
    const std::shared_ptr<engine::Material> materials[2] = {litMaterial(engine::Color::white()),
                                                            litMaterial(engine::Color{0.8f, 0.3f, 0.2f, 1})};
    for (int i = 0; i < count; ++i) {
        const auto type = i % 2 || onlyCubes ? engine::PrimitiveType::Cube : engine::PrimitiveType::Sphere;
        engine::SceneObject& o = engine::Primitives::create(type);
        const float x = static_cast<float>(i % 40) - 19.5f;
        const float y = static_cast<float>((i / 40) % 25) - 12.0f;
        const bool inView = i % 4 < inViewOfFour;
        const float z = 40.0f + 3.0f * static_cast<float>(i / kRenderers);
        o.transform().setPosition(engine::Vec3{inView ? x : x + 500.0f, y, z});
        o.transform().setLocalScale(engine::Vec3{0.6f, 0.6f, 0.6f});
        o.getComponent<engine::MeshRenderer>()->setMaterial(materials[(i / 2) % 2]);
    }
    return camera;
}

/// A headless scene of `count` renderers, half in view, and its render system.
struct VisibilityScene {
    engine::Runtime runtime;
    engine::RenderSystem system{runtime};
    int count;

    explicit VisibilityScene(int renderers) : count(renderers) {
        buildScene(runtime, 2, false, renderers);
        system.render();  // the first pass raises the visibility changes
    }
    /// CPU seconds of `passes` render passes; `problem` says so when the count in view is wrong.
    double timePasses(int passes, std::string& problem) {
        const double begin = bench::threadSeconds();
        for (int i = 0; i < passes; ++i) system.render();
        const double seconds = bench::threadSeconds() - begin;
        if (system.stats().visible != count / 2) {
            problem = "saw " + std::to_string(system.stats().visible) + " of " + std::to_string(count) +
                      " renderers, expected half";
        }
        return seconds;
    }
};

constexpr int kPassesPerTurn = 200;  ///< render passes of one scene before the other's turn

/// Headless render pass over `range(0)` renderers: culling against one camera and the
/// visibility bookkeeping (no changes in the steady state, so no hooks), half of the renderers
/// in view; with more than 1,000 the scene of 1,000 takes turns with it (bench/SizedTurns.h).
/// The iteration's time is the sized scene's passes, in CPU time of the thread. Counters: `pass_us`, `per_renderer_ns`, and `growth` = a pass of the scene
/// ÷ a pass of the 1,000.
void BM_Visibility(benchmark::State& state) {
    engine::Screen::setSize(1280, 720);
    const int renderers = static_cast<int>(state.range(0));
    const bench::SizedTurnTotals t = bench::timeInTurns(state, renderers, kRenderers, [](int count, std::string& problem) {
        VisibilityScene scene(count);
        return scene.timePasses(kPassesPerTurn, problem);
    });
    if (state.error_occurred()) return;
    const double passes = static_cast<double>(state.iterations()) * kPassesPerTurn;
    state.counters["pass_us"] = t.sized / passes * 1e6;
    state.counters["per_renderer_ns"] = t.sized / passes / renderers * 1e9;
    if (renderers != kRenderers) state.counters["growth"] = t.sized / t.base;
}
BENCHMARK(BM_Visibility)
    ->ArgName("renderers")
    ->Arg(kRenderers)
    ->Arg(2 * kRenderers)
    ->Arg(4 * kRenderers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// Culling plus grouping for one camera, every renderer in view: four groups of 250.
void BM_BuildDrawListThousandRenderers(benchmark::State& state) {
    engine::Screen::setSize(1280, 720);
    engine::Runtime runtime;
    engine::RenderSystem system(runtime);
    engine::Camera& camera = buildScene(runtime, 4);
    std::size_t groups = 0;
    for (auto _ : state) {
        const engine::DrawList& list = system.buildDrawList(camera);
        groups = list.groups.size();
        benchmark::DoNotOptimize(list.instances.data());
    }
    if (groups != 4) {
        state.SkipWithError(("made " + std::to_string(groups) + " groups, expected 4").c_str());
        return;
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_BuildDrawListThousandRenderers)->Unit(benchmark::kMicrosecond);

/// One engine frame drawn offscreen at 1280 × 720 (1,000 lit cubes, all in view), finished on
/// the device (glFinish) before the clock stops.
void BM_OffscreenFrameThousandCubes(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    // The plain look its figures have always been taken with: one sample a pixel, no shadows.
    auto plain = std::make_shared<engine::RenderPipelineSettings>();
    plain->msaaSamples = 1;
    plain->shadows = false;
    engine::RenderPipelineSettings::setActive(plain);
    engine::OffscreenGl gl(1280, 720);
    if (!gl.isOpen()) {
        state.SkipWithError(gl.reason().c_str());
        return;
    }
    {
        engine::Screen::setSize(1280, 720);
        engine::Runtime runtime;
        engine::GlDevice device;
        device.setViewport(1280, 720);
        engine::RenderSystem system(runtime, &device);
        buildScene(runtime, 4, true);
        for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60.0f);  // uploads and warm-up
        glFinish();
        for (auto _ : state) {
            runtime.frame(1.0f / 60.0f);
            glFinish();
        }
        // 1,000 cubes of 12 triangles each, every one in view, drawn instanced.
        if (system.stats().visible != kRenderers || system.stats().drawCalls == 0 ||
            system.stats().triangles < kRenderers * 12) {
            state.SkipWithError(("drew " + std::to_string(system.stats().visible) + " renderers and " +
                                 std::to_string(system.stats().triangles) + " triangles, expected 1,000 cubes")
                                    .c_str());
        }
        state.counters["draw_calls"] = system.stats().drawCalls;
        state.counters["triangles"] = system.stats().triangles;
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset"));
    }
}
BENCHMARK(BM_OffscreenFrameThousandCubes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
