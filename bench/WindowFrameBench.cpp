// One whole frame of the window backend, drawn offscreen at 1280×720 (SDL's offscreen driver on
// Mesa llvmpipe): window events, the engine frame with visibility and drawing, and the swap. The
// frames are of fixed length and nothing sleeps, so what is timed is the frame's own cost.
// Offscreen, the swap shows nothing and so does not make the driver finish drawing; the
// benchmark waits for it (glFinish) as a window's swap would.
//
// Record the figure with LP_NUM_THREADS=2 (llvmpipe on two threads).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/math/Quat.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr int kCubes = 20;  ///< a small room's worth of things

void BM_OffscreenWindowFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Runtime runtime;
    engine::SdlBackend::Options o;
    o.offscreen = true;
    o.fixedStep = true;
    engine::SdlBackend backend(runtime, o);
    if (!backend.isOpen()) {
        state.SkipWithError(("no window: " + backend.error()).c_str());
        return;
    }
    engine::SceneObject& camera = runtime.createObject("Camera");
    camera.addComponent<engine::Camera>();
    camera.transform().setPosition({0, 2, -8});
    engine::SceneObject& sun = runtime.createObject("Sun");
    sun.addComponent<engine::Light>();
    sun.transform().setRotation(engine::Quat::fromEuler(50, 30, 0));
    for (int i = 0; i < kCubes; ++i) {
        engine::SceneObject& cube = engine::Primitives::create(engine::PrimitiveType::Cube);
        cube.transform().setPosition({static_cast<float>(i % 5) * 1.5f - 3.0f, static_cast<float>(i / 5) - 1.0f, 0});
        cube.transform().setRotation(engine::Quat::fromEuler(30, static_cast<float>(i) * 17.0f, 0));
    }
    backend.run(3);  // first uploads and shader warm-up

    glFinish();

    const std::int64_t framesBefore = runtime.time().frameCount();
    for (auto _ : state) {
        backend.step();
        glFinish();
    }
    // Every step ran one engine frame, and the frame drew the cubes.
    const engine::RenderSystem* render = backend.renderSystem();
    if (runtime.time().frameCount() - framesBefore != static_cast<std::int64_t>(state.iterations()) || !render ||
        render->stats().visible < kCubes || render->stats().drawCalls == 0) {
        state.SkipWithError("the frames did not run or did not draw the cubes");
        return;
    }
    state.counters["draw_calls"] = render->stats().drawCalls;
}
BENCHMARK(BM_OffscreenWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
