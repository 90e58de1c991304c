// The visibility handler relays what the headless render pass decides about its renderer.

#include <gtest/gtest.h>

#include <vector>

#include "VisualTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "src/visual/VisibleHandler.h"

namespace {

using Orbin::Visual::VisibleHandler;

// Runs real frames against a camera and one cube, so visibility comes from culling and not from a
// stub. Moving the cube in front of or behind the camera causes the changes, which the tests read
// both from the recorded events and from IsVisible().
class Visibility : public visualtest::VisualTest {
protected:
    // The camera keeps its default position, so z = 5 puts the cube in view and z = -5 behind it.
    // The cube brings its own renderer, which the handler picks up.
    Visibility() {
        runtime.createObject("Camera").addComponent<engine::Camera>();
        engine::SceneObject& pistol = engine::Primitives::create(engine::PrimitiveType::Cube);
        pistol.transform().setPosition({0, 0, 5});
        handler = &pistol.addComponent<VisibleHandler>();
    }

    /// Records every value the handler raises.
    void listen() {
        // Call this at the point where recording should start, since earlier changes are not
        // replayed to a new subscriber.
        handler->onVisibilityChanged.subscribe([this](bool visible) { heard.push_back(visible); });
    }
    void moveTo(const engine::Vec3& p) { handler->transform().setPosition(p); }

    engine::RenderSystem renderSystem{runtime};  ///< headless: visibility only
    VisibleHandler* handler = nullptr;            ///< on the cube in front of the camera
    std::vector<bool> heard;                      ///< what subscribers received
};

TEST_F(Visibility, RelaysEachChangeAndAnswersFromTheRenderer) {
    listen();
    ASSERT_TRUE(handler->renderer());
    EXPECT_EQ(handler->renderer().get(), handler->getComponent<engine::Renderer>());
    EXPECT_FALSE(handler->IsVisible()) << "nothing has been culled yet";

    frame();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(handler->IsVisible());

    frame();
    EXPECT_EQ(heard, std::vector<bool>{true}) << "no change, no event";

    moveTo({0, 0, -5});
    frame();
    // Comparing the whole history also catches a repeated or extra event, which checking the last
    // value would miss.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(handler->IsVisible());
}

TEST_F(Visibility, ASubscriberJoiningWhileVisibleHearsOnlyTheNextChange) {
    frame();
    ASSERT_TRUE(handler->IsVisible());
    listen();
    // Several frames pass so that a late replay of the current state would show up too.
    frames(3);
    EXPECT_TRUE(heard.empty());

    moveTo({0, 0, -5});
    frame();
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(Visibility, WithoutARendererIsVisibleIsAMissingReference) {
    engine::SceneObject& bare = runtime.createObject("Bare");
    auto& h = bare.addComponent<VisibleHandler>();
    EXPECT_FALSE(h.renderer());
    // Without a renderer the query throws instead of answering false, so callers need to test
    // renderer() first.
    EXPECT_THROW((void)h.IsVisible(), engine::MissingReference);
}

}  // namespace
