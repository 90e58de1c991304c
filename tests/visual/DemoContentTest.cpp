// The demo scene as shipped: it builds from content, runs headless without a logged problem,
// and shows every utility at work.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/GuiSystem.h"
#include "src/GameTypes.h"
#include "src/props/generator.h"
#include "src/visual/SkinnedMeshRecolorable.h"
#include "src/visual/VFXController.h"
#include "src/visual/VertexStreamsRecolorable.h"

namespace {

using Orbin::Runtime::MeshUtility::SkinnedMeshRecolorable;
using Orbin::Runtime::MeshUtility::VertexStreamsRecolorable;

// Gathers the components of type T from a whole scene by letting each root append to one vector.
// Results follow root order, which the tests below rely on when they index them.
template <class T>
std::vector<T*> all(const engine::Scene& scene) {
    std::vector<T*> out;
    for (const auto& r : scene.roots()) r->getComponentsInChildren(out, true);
    return out;
}

// Loads the shipped content into a headless runtime for the test to step. The library is declared
// before the runtime, which keeps a pointer to it as scene source, and the log capture comes first
// so that it also records what construction writes.
class DemoScene : public ::testing::Test {
protected:
    DemoScene() {
        // Registered before any content is read, so the game's component types are known when the
        // scene is built.
        Tarvex::registerGameTypes();
        auto settings = library.loadProjectSettings();
        if (settings) library.setSettings(*settings);
        // Project settings that fail to load leave the runtime on defaults; the library then keeps
        // its own settings too.
        runtime = std::make_unique<engine::Runtime>(settings.value_or(engine::ProjectSettings{}));
        runtime->setSceneSource(&library);
        renderSystem = std::make_unique<engine::RenderSystem>(*runtime);
        gui = std::make_unique<engine::GuiSystem>(*runtime);
    }
    // Both systems were built on the runtime by reference, so they go before it, newest first.
    ~DemoScene() override {
        gui.reset();
        renderSystem.reset();
        runtime.reset();
    }

    engine::log::Capture log;                           ///< everything the load and the frames wrote
    engine::ContentLibrary library{TARVEX_CONTENT_DIR};  ///< the shipped content
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> renderSystem;  ///< headless: visibility only
    std::unique_ptr<engine::GuiSystem> gui;              ///< the stats toggle's button
};

TEST_F(DemoScene, RunsEveryUtilityWithoutAProblem) {
    const int index = library.settings().buildIndexOf("Demo");
    EXPECT_GE(index, 0) << "Demo is in the build list";
    auto built = library.buildScene("Demo", index);
    ASSERT_NE(built, nullptr);
    engine::Scene& scene = runtime->addScene(std::move(built));
    for (int i = 0; i < 300; ++i) runtime->frame(1.0f / 60.0f);  // five seconds: every kind plays once

    // Covers the fixture's loading as well as the 300 frames; entries below warning level are
    // accepted.
    for (const auto& e : log.entries()) {
        EXPECT_LT(e.level, engine::log::Level::warning) << e.message;
    }

    const auto streams = all<VertexStreamsRecolorable>(scene);
    ASSERT_EQ(streams.size(), 3u);
    // The first two objects share one mesh while the third has its own, so the order in the scene
    // matters here.
    EXPECT_EQ(streams[0]->vertexStreamsMesh, streams[1]->vertexStreamsMesh);
    EXPECT_NE(streams[2]->vertexStreamsMesh, streams[0]->vertexStreamsMesh);
    EXPECT_EQ(streams[0]->SubMeshCount(), 3);

    const auto skinned = all<SkinnedMeshRecolorable>(scene);
    ASSERT_EQ(skinned.size(), 3u);
    for (const auto* s : skinned) EXPECT_TRUE(s->Instantiated());
    EXPECT_EQ(skinned[0]->colorMesh, skinned[1]->colorMesh);
    EXPECT_EQ(skinned[2]->colors.size(), 3u);

    const auto pools = all<Orbin::Visual::VFXController>(scene);
    ASSERT_EQ(pools.size(), 1u);
    // A set counts kinds rather than copies: empty pool slots are skipped and repeats of a type
    // collapse into one.
    std::set<Orbin::Visual::VFXtypes::VFXTypes> played;
    for (const auto& v : pools[0]->vfxPull) {
        if (v) played.insert(v->type);
    }
    EXPECT_EQ(played.size(), 5u) << "one pooled copy of each kind";

    const auto grids = all<Tarvex::Runtime::DebugSystem::generator>(scene);
    ASSERT_EQ(grids.size(), 1u);
    // The grid holds one object per cell, so a width of 4 and a height of 3 would need 12.
    EXPECT_EQ(grids[0]->m_objs.size(), static_cast<std::size_t>(grids[0]->m_w * grids[0]->m_h));
}

}  // namespace
