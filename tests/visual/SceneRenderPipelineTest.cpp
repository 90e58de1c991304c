// The scene's render pipeline settings become the active ones when it is enabled, and when a
// tool validates it outside play.

#include <gtest/gtest.h>

#include <memory>

#include "VisualTest.h"
#include "engine/render/RenderPipelineSettings.h"
#include "src/props/SceneRenderPipeline.h"

namespace {

using Tarvex::Runtime::DebugSystem::SceneRenderPipeline;

// Checks when a component makes its settings asset the active one: on each enable, and on
// validation outside play. The active settings are static state shared by the tests, so the
// fixture clears them when it is destroyed. Results are compared by address, which tells apart two
// assets even if their values are equal.
class Pipeline : public visualtest::VisualTest {
protected:
    ~Pipeline() override { engine::RenderPipelineSettings::setActive(nullptr); }

    static std::shared_ptr<engine::RenderPipelineSettings> settings(float renderScale) {
        auto s = std::make_shared<engine::RenderPipelineSettings>();
        s->renderScale = renderScale;
        return s;
    }
};

TEST_F(Pipeline, EnablingActivatesItsSettings) {
    auto low = settings(0.5f);
    engine::SceneObject& o = inactiveObject("Pipeline");
    auto& p = o.addComponent<SceneRenderPipeline>();
    p.renderPipelineAsset = low;
    o.setActive(true);
    EXPECT_EQ(&engine::RenderPipelineSettings::active(), low.get());

    // Another asset takes over first; otherwise the low one would still be active and the second
    // enable would prove nothing.
    engine::RenderPipelineSettings::setActive(settings(1.0f));
    p.setEnabled(false);
    p.setEnabled(true);
    EXPECT_EQ(&engine::RenderPipelineSettings::active(), low.get());
}

TEST_F(Pipeline, ValidatingActivatesItsSettingsOnlyOutsidePlay) {
    auto high = settings(1.0f);
    auto low = settings(0.5f);
    engine::SceneObject& o = runtime.createObject("Pipeline");
    auto& p = o.addComponent<SceneRenderPipeline>();  // enabled with no settings: the defaults
    p.renderPipelineAsset = low;
    // Set after the component was added, because adding it to an active object already enabled it
    // and changed the active settings.
    engine::RenderPipelineSettings::setActive(high);

    p.OnValidate();
    EXPECT_EQ(&engine::RenderPipelineSettings::active(), high.get()) << "in play";

    engine::Application::setPlaying(false);
    p.OnValidate();
    EXPECT_EQ(&engine::RenderPipelineSettings::active(), low.get());
}

}  // namespace
