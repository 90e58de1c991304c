// Drawn poses in slow motion: what the physics moves is drawn between its last two steps, what
// rides it follows, a body put somewhere is drawn there at once, culling sees the drawn pose,
// and switched off everything is drawn where it was simulated.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  ///< the game's frame
constexpr float kIdleScale = 0.1f;      ///< the game's crawl: a step every 12th frame

/// Slides its object along +X by `speed` m/s inside each physics step (a kinematic mover).
class StepSlider final : public engine::Component {
public:
    float speed = 5.0f;  ///< metres per scaled second

protected:
    void physicsStep() override {
        transform().translate(Vec3{speed * engine::Time::current().deltaTime(), 0, 0});
    }
};

/// Turns its object about Y by `degrees` inside each physics step (a kinematic turntable).
class StepTurner final : public engine::Component {
public:
    float degrees = 9.0f;  ///< per step

protected:
    void physicsStep() override {
        transform().setRotation(engine::Quat::angleAxis(degrees, Vec3::up()) * transform().rotation());
    }
};

/// Puts its body at `to` with movePosition in the next physics step after it is armed.
class StepTeleporter final : public engine::Component {
public:
    bool armed = false;  ///< teleports at the next physics step
    Vec3 to{0, 0, 0};    ///< where to

protected:
    void physicsStep() override {
        if (!armed) return;
        armed = false;
        getComponent<engine::Rigidbody>()->movePosition(to);
    }
};

class DrawnPoseTest : public PhysicsFixture {
protected:
    DrawnPoseTest() { runtime.time().setTimeScale(kIdleScale); }

    /// A 1 m box body at `position` whose cube is drawn by a child object (as the crates are).
    engine::SceneObject& crate(const Vec3& position, bool kinematic = false) {
        engine::SceneObject& o = object("Crate", position);
        box(o, {1, 1, 1});
        o.addComponent<engine::Rigidbody>().setKinematic(kinematic);
        engine::SceneObject& look = object("Body", {0, 0, 0}, &o);
        look.transform().setLocalPosition({0, 0.5f, 0});
        look.addComponent<engine::MeshFilter>().mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube);
        look.addComponent<engine::MeshRenderer>();
        return o;
    }
    static engine::MeshRenderer& look(engine::SceneObject& crate) {
        return *crate.transform().find("Body")->object().getComponent<engine::MeshRenderer>();
    }
    Vec3 drawnAt(engine::SceneObject& o) const { return runtime.drawnPoses().position(o.transform()); }
    Vec3 drawnLookAt(engine::SceneObject& crate) const {
        return render.drawnWorldMatrix(look(crate)).transformPoint(Vec3{});
    }
    void frame() { runtime.frame(kFrame); }
    /// Frames until the one that steps (true), or false after `limit` frames.
    bool frameUntilStep(int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            const float before = runtime.physicsStepFraction();
            frame();
            if (runtime.physicsStepFraction() < before) return true;
        }
        return false;
    }

    engine::RenderSystem render{runtime};  ///< headless: culls, draws nothing
};

TEST_F(DrawnPoseTest, AFallingBoxIsDrawnSomewhereNewEveryFrameWhileItsSimulatedPoseMovesOnlyOnSteps) {
    engine::SceneObject& body = crate({0, 20, 0});
    ASSERT_TRUE(frameUntilStep());
    float previousStepY = body.transform().position().y;
    ASSERT_TRUE(frameUntilStep()) << "two steps on record: a blend between them";

    int steps = 0;
    int simulatedMoves = 0;
    int drawnMoves = 0;
    constexpr int kFrames = 36;
    for (int i = 0; i < kFrames; ++i) {
        const Vec3 simulated = body.transform().position();
        const Vec3 drawn = drawnAt(body);
        const float fraction = runtime.physicsStepFraction();
        frame();
        if (runtime.physicsStepFraction() < fraction) ++steps;
        const Vec3 now = body.transform().position();
        if (now != simulated) {
            ++simulatedMoves;
            previousStepY = simulated.y;
        }
        if (drawnAt(body) != drawn) ++drawnMoves;
        // Between the step before the last and the last one: a little behind the simulation.
        EXPECT_LE(drawnAt(body).y, previousStepY) << "frame " << i;
        EXPECT_GT(drawnAt(body).y, now.y) << "frame " << i;
        // The cube on the child object rides the drawn body, half a metre up.
        const Vec3 cube = drawnLookAt(body);
        EXPECT_NEAR(cube.x, drawnAt(body).x, 1e-4f);
        EXPECT_NEAR(cube.y, drawnAt(body).y + 0.5f, 1e-4f);
        EXPECT_NEAR(cube.z, drawnAt(body).z, 1e-4f);
    }
    EXPECT_GE(steps, 2) << "about one step in twelve frames at time scale 0.1";
    EXPECT_LE(steps, 4);
    EXPECT_EQ(simulatedMoves, steps) << "the simulated pose moves on step frames only";
    EXPECT_EQ(drawnMoves, kFrames) << "the drawn pose moves on every frame";
}

struct TeleportCase {
    const char* name;  ///< what is teleported, and how
    bool kinematic;    ///< a kinematic body moved by a slider, else a falling dynamic one
    bool byTransform;  ///< put there through its transform, else with movePosition
};

class DrawnTeleportTest : public DrawnPoseTest, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(DrawnTeleportTest, IsDrawnExactlyWhereItWasPutWithoutASmearFromItsOldPlace) {
    const TeleportCase& c = GetParam();
    engine::SceneObject& body = crate({0, 20, 0}, c.kinematic);
    if (c.kinematic) body.addComponent<StepSlider>().speed = 50.0f;  // a metre a step
    ASSERT_TRUE(frameUntilStep());
    ASSERT_TRUE(frameUntilStep());
    ASSERT_NE(drawnAt(body), body.transform().position()) << "it is being drawn between steps";

    const Vec3 put{30, 5, 0};
    auto& rb = *body.getComponent<engine::Rigidbody>();
    if (c.byTransform) {
        body.transform().setPosition(put);
    } else {
        rb.movePosition(put);
    }
    frame();  // just after a step: this frame does not step
    ASSERT_EQ(body.transform().position(), put);
    EXPECT_EQ(drawnAt(body), put);
    EXPECT_EQ(drawnLookAt(body), (put + Vec3{0, 0.5f, 0}));

    // The next step blends from where it was put, never from the old place.
    ASSERT_TRUE(frameUntilStep());
    for (int i = 0; i < 11; ++i) {
        EXPECT_LT(engine::distance(drawnAt(body), put), 1.5f) << "frame " << i << " after the step";
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DrawnTeleportTest,
                         ::testing::Values(TeleportCase{"DynamicByMovePosition", false, false},
                                           TeleportCase{"KinematicByTransform", true, true},
                                           TeleportCase{"KinematicByMovePosition", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawnPoseTest, ABodyTeleportedInsideAStepIsBlendedOnlyFromWhereItWasPut) {
    engine::SceneObject& body = crate({0, 20, 0});
    auto& teleporter = body.addComponent<StepTeleporter>();
    ASSERT_TRUE(frameUntilStep());
    ASSERT_TRUE(frameUntilStep());
    teleporter.to = Vec3{30, 5, 0};
    teleporter.armed = true;
    ASSERT_TRUE(frameUntilStep());
    for (int i = 0; i < 11; ++i) {
        // Falling well under a centimetre a step: anything farther is a smear from 15 m away.
        EXPECT_LT(engine::distance(drawnAt(body), teleporter.to), 0.05f) << "frame " << i << " after the step";
        frame();
    }
}

TEST_F(DrawnPoseTest, ATurningBodyIsDrawnTurnedPartWayAndWhatRidesItSwingsWithIt) {
    engine::SceneObject& body = crate({0, 0, 0}, true);
    body.addComponent<StepTurner>();
    look(body).transform().setLocalPosition({2, 0, 0});  // the cube rides two metres out
    ASSERT_TRUE(frameUntilStep());
    ASSERT_TRUE(frameUntilStep());
    for (int i = 0; i < 6; ++i) frame();

    const float fraction = runtime.physicsStepFraction();
    const engine::Quat simulated = body.transform().rotation();
    const engine::Quat drawn = runtime.drawnPoses().rotation(body.transform());
    EXPECT_NEAR(engine::angle(drawn, simulated), (1.0f - fraction) * 9.0f, 0.05f) << "behind by what is left of the step";
    // The cube is drawn where the drawn turn puts it, not where the simulated one does.
    const Vec3 cube = drawnLookAt(body);
    const Vec3 expected = drawn * Vec3{2, 0, 0};
    EXPECT_NEAR(engine::distance(cube, expected), 0.0f, 1e-4f);
    EXPECT_GT(engine::distance(cube, look(body).transform().position()), 0.05f);
    EXPECT_EQ(body.transform().rotation(), simulated) << "the simulated turn is untouched";
}

TEST_F(DrawnPoseTest, CullingSeesTheDrawnPoseNotTheSimulatedOne) {
    // A cube 10 m ahead that crosses the view at 20 m a step: right after the step that puts
    // it in the middle of the view it is still drawn far off to the left, out of sight.
    engine::SceneObject& eye = object("Eye", {0, 0, -10});
    eye.addComponent<engine::Camera>();
    engine::SceneObject& body = crate({-20, 0, 0});
    auto& rb = *body.getComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    ASSERT_TRUE(frameUntilStep());
    body.getComponent<engine::Rigidbody>()->movePosition({-20, 0, 0});
    rb.setVelocity({20.0f / kStep, 0, 0});
    ASSERT_TRUE(frameUntilStep());
    ASSERT_NEAR(body.transform().position().x, 0.0f, 1e-3f) << "simulated in the middle of the view";
    EXPECT_LT(drawnAt(body).x, -15.0f);
    EXPECT_FALSE(look(body).isVisible()) << "drawn out of sight";
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(drawnAt(body).x, -5.0f);
    EXPECT_TRUE(look(body).isVisible()) << "drawn in sight near the end of the step";
}

TEST_F(DrawnPoseTest, SwitchedOffEverythingIsDrawnWhereItWasSimulated) {
    runtime.drawnPoses().setEnabled(false);
    engine::SceneObject& body = crate({0, 20, 0});
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_EQ(drawnAt(body), body.transform().position()) << "frame " << i;
        ASSERT_EQ(render.drawnWorldMatrix(look(body)), look(body).transform().localToWorld());
    }
    EXPECT_EQ(runtime.drawnPoses().recorded(), 0u);
    EXPECT_LT(body.transform().position().y, 20.0f) << "it fell all the same";
}

}  // namespace
