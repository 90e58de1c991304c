// The renderer's CPU costs over 1,000 renderers, and one whole offscreen frame of 1,000 cubes.
//
// Goals: visibility of 1,000 renderers against one camera in at most 100 µs; the draw list of
// 1,000 renderers sharing a few mesh-material pairs in at most 1 ms. The whole frame has no
// goal; its figure is recorded with LP_NUM_THREADS=2 (set here unless given).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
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

/// 1,000 shapes on a 25 × 40 grid in front of a camera at the origin; `inViewOfFour` of every 4
/// are inside its view, the others off to the side. Cubes and spheres (or only cubes) × two
/// materials.
engine::Camera& buildScene(engine::Runtime& runtime, int inViewOfFour, bool onlyCubes = false) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    runtime.createObject("Light").addComponent<engine::Light>().transform().setEulerAngles(engine::Vec3{50, 30, 0});
    const std::shared_ptr<engine::Material> materials[2] = {litMaterial(engine::Color::white()),
                                                            litMaterial(engine::Color{0.8f, 0.3f, 0.2f, 1})};
    for (int i = 0; i < kRenderers; ++i) {
        const auto type = i % 2 || onlyCubes ? engine::PrimitiveType::Cube : engine::PrimitiveType::Sphere;
        engine::SceneObject& o = engine::Primitives::create(type);
        const float x = static_cast<float>(i % 40) - 19.5f;
        const float y = static_cast<float>((i / 40) % 25) - 12.0f;
        const bool inView = i % 4 < inViewOfFour;
        o.transform().setPosition(engine::Vec3{inView ? x : x + 500.0f, y, 40.0f});
        o.transform().setLocalScale(engine::Vec3{0.6f, 0.6f, 0.6f});
        o.getComponent<engine::MeshRenderer>()->setMaterial(materials[(i / 2) % 2]);
    }
    return camera;
}

/// Headless render pass: culling against one camera and the visibility bookkeeping (no changes
/// in the steady state, so no hooks), half of the renderers in view.
void BM_VisibilityThousandRenderers(benchmark::State& state) {
    engine::Screen::setSize(1280, 720);
    engine::Runtime runtime;
    engine::RenderSystem system(runtime);
    buildScene(runtime, 2);
    system.render();
    for (auto _ : state) system.render();
    if (system.stats().visible != kRenderers / 2) {
        state.SkipWithError(("saw " + std::to_string(system.stats().visible) + " renderers, expected 500").c_str());
        return;
    }
    state.counters["per_renderer"] =
        benchmark::Counter(kRenderers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VisibilityThousandRenderers)->Unit(benchmark::kMicrosecond);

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
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("SDL_Init: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        state.SkipWithError((std::string("no GL context: ") + SDL_GetError()).c_str());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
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
        state.counters["draw_calls"] = system.stats().drawCalls;
        state.counters["triangles"] = system.stats().triangles;
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset"));
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_OffscreenFrameThousandCubes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
