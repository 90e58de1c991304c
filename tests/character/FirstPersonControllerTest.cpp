// The player's movement on a small world built in code: a floor, a 30° ramp, a raised platform
// with a ledge, a loose box and a kinematic one. Frames are one physics step (0.02 s) unless a
// test says otherwise; input comes through the registry's virtual axes and "Jump" button.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "src/character/FirstPersonController.h"
#include "src/input/CrossPlatformInputManager.h"

namespace charactertest {
namespace {

using Orbin::InputSystem::CrossPlatformInputManager;
using Tarvex::Runtime::CharacterSystem::FirstPersonController;

class FirstPersonControllerTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;   ///< the fixed step; one per frame here
    static constexpr float kWalk = 3.0f;    ///< walking speed
    static constexpr float kRun = 5.0f;     ///< running speed
    static constexpr float kGravity = 9.81f * 2.0f;  ///< world gravity × the multiplier

    FirstPersonControllerTest() {
        solid("Floor", {0, -0.5f, 0}, {60, 1, 60});
        // Rises toward +z: its top face tilts up by 30° ahead.
        solid("Ramp", {-15, 3, 0}, {8, 1, 16}).transform().setRotation(engine::Quat::fromEuler(-30, 0, 0));
        solid("Platform", {15, 0.75f, 0}, {6, 1.5f, 6});
        loose = &solid("LooseBox", {0, 0.5f, 3}, {1, 1, 1}).addComponent<engine::Rigidbody>();
        kinematic = &solid("KinematicBox", {6, 0.5f, 3}, {1, 1, 1}).addComponent<engine::Rigidbody>();
        kinematic->setKinematic(true);
    }
    ~FirstPersonControllerTest() override {
        steer(0, 0);
        // The registry outlives the runtime, and a press remembers its frame number: a fresh
        // button keeps the next test's frame 0.. from reading this test's press as new.
        CrossPlatformInputManager::UnRegisterVirtualButton("Jump");
    }

    engine::SceneObject& solid(const char* name, const engine::Vec3& position, const engine::Vec3& size) {
        engine::SceneObject& o = runtime.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }

    /// The player as the level template makes it, with its feet a little above `feet`, settled
    /// on the ground for half a second.
    FirstPersonController& spawn(const engine::Vec3& feet, bool walking = true) {
        engine::SceneObject& player = runtime.createObject("Player");
        player.transform().setPosition(feet + engine::Vec3{0, 0.95f, 0});
        capsule = &player.addComponent<engine::CharacterController>();
        capsule->setRadius(0.4f);
        capsule->setHeight(1.8f);
        player.addComponent<engine::AudioSource>().playOnAwake = false;
        auto& fpc = player.addComponent<FirstPersonController>();
        fpc.m_IsWalking = walking;
        fpc.m_WalkSpeed = kWalk;
        fpc.m_RunSpeed = kRun;
        fpc.m_RunstepLenghten = 0.7f;
        fpc.m_JumpSpeed = 5.0f;
        fpc.m_StickToGroundForce = 10.0f;
        fpc.m_GravityMultiplier = 2.0f;
        fpc.m_UseHeadBob = true;
        fpc.m_HeadBob = std::make_shared<engine::HeadBobSettings>();
        fpc.m_HeadBob->curve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}, {1.5f, -1, 0, 0}, {2, 0, 0, 0}});
        fpc.m_HeadBob->horizontalRange = 0.05f;  // no vertical sway: the camera's height shows the dip alone
        fpc.m_HeadBob->verticalToHorizontalRatio = 2.0f;
        fpc.m_JumpBob = std::make_shared<engine::LandingDipSettings>();
        fpc.m_JumpBob->amount = 0.1f;
        fpc.m_JumpBob->duration = 0.2f;
        fpc.m_StepInterval = 2.0f;
        engine::SceneObject& anchor = runtime.createObject("CameraAnchor", &player.transform());
        anchor.transform().setLocalPosition({0, 0.7f, 0});
        camera = &runtime.createObject("Camera", &anchor.transform()).addComponent<engine::Camera>();
        fpc.SetCamera(camera);
        frames(25);
        return fpc;
    }

    void frames(int n, float realDelta = kStep) {
        for (int i = 0; i < n; ++i) runtime.frame(realDelta);
    }
    static void steer(float horizontal, float vertical) {
        CrossPlatformInputManager::SetAxis("Horizontal", horizontal);
        CrossPlatformInputManager::SetAxis("Vertical", vertical);
    }
    engine::Vec3 position() const { return capsule->transform().position(); }
    /// Horizontal distance covered over n frames ÷ the scaled time they took.
    float horizontalSpeedOver(int n) {
        const engine::Vec3 from = position();
        frames(n);
        return engine::length(engine::horizontal(position() - from)) / (static_cast<float>(n) * kStep);
    }
    /// Runs frames until `done` or the limit; true when done.
    template <class F>
    bool runUntil(F done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};
    engine::Rigidbody* loose = nullptr;
    engine::Rigidbody* kinematic = nullptr;
    engine::CharacterController* capsule = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(FirstPersonControllerTest, AnyInputMovesAtFullSpeedAndNoInputStopsAtOnce) {
    struct Case {
        const char* name;
        float h, v;    ///< the pad's axes
        bool walking;  ///< walking or running speed
    };
    const Case cases[] = {
        {"a touch sideways", 0.05f, 0, true},
        {"full forward", 0, 1, true},
        {"diagonal", 0.6f, 0.8f, true},
        {"slightly back and left", -0.2f, -0.1f, true},
        {"beyond the pad's edge", 2, 0, true},
        {"running", 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float speed = c.walking ? kWalk : kRun;
        FirstPersonController& fpc = spawn({-5, 0, -20}, c.walking);
        steer(c.h, c.v);
        frames(2);
        EXPECT_LE(engine::length(fpc.Input()), 1.0f + 1e-6f);
        EXPECT_NEAR(engine::length(engine::horizontal(capsule->velocity())), speed, 0.05f);
        const engine::Vec3 direction = engine::normalized(engine::horizontal(capsule->velocity()));
        const engine::Vec3 wanted = engine::normalized(engine::Vec3{c.h, 0, c.v});
        EXPECT_NEAR(direction.x, wanted.x, 1e-3f);
        EXPECT_NEAR(direction.z, wanted.z, 1e-3f);
        EXPECT_NEAR(horizontalSpeedOver(20), speed, 0.05f);

        steer(0, 0);
        frames(1);
        EXPECT_EQ(engine::horizontal(fpc.MoveDir()), engine::Vec3::zero());
        EXPECT_NEAR(engine::length(engine::horizontal(capsule->velocity())), 0.0f, 1e-4f);
        runtime.destroy(fpc.object());
        frames(1);
    }
}

TEST_F(FirstPersonControllerTest, OnA30DegreeRampUpOrDownIsSlowerAcrossIsFullSpeed) {
    struct Case {
        const char* name;
        float h, v;      ///< the pad's axes
        float expected;  ///< horizontal speed ÷ walking speed
    };
    for (const Case c : {Case{"up the slope", 0, 1, 0.866f}, Case{"across the slope", 1, 0, 1.0f}}) {
        SCOPED_TRACE(c.name);
        FirstPersonController& fpc = spawn({-15, 4.0f, -1.5f});
        ASSERT_TRUE(capsule->isGrounded());
        steer(c.h, c.v);
        frames(5);
        EXPECT_NEAR(horizontalSpeedOver(25), kWalk * c.expected, 0.1f);
        steer(0, 0);
        runtime.destroy(fpc.object());
        frames(1);
    }
}

TEST_F(FirstPersonControllerTest, SteppingOffALedgeStartsTheFallAtVerticalSpeedZero) {
    FirstPersonController& fpc = spawn({15, 1.5f, 1.5f});
    ASSERT_TRUE(capsule->isGrounded());
    // No stick-to-ground force: standing, the vertical speed has kept growing downwards.
    EXPECT_LT(fpc.MoveDir().y, -5.0f);
    steer(0, 1);
    ASSERT_TRUE(runUntil([&] { return !capsule->isGrounded(); }));
    EXPECT_EQ(fpc.MoveDir().y, 0.0f);
    EXPECT_FALSE(fpc.IsJumping());
    frames(1);
    EXPECT_NEAR(fpc.MoveDir().y, -kGravity * kStep, 1e-4f);
}

TEST_F(FirstPersonControllerTest, AJumpPressJumpsFromTheGroundAndLandsWithTheDip) {
    FirstPersonController& fpc = spawn({-5, 0, -20});
    const float standing = position().y;
    EXPECT_EQ(fpc.LandingDipOffset(), 0.0f);
    CrossPlatformInputManager::SetButtonDown("Jump");
    ASSERT_TRUE(runUntil([&] { return fpc.IsJumping(); }, 5));
    EXPECT_FLOAT_EQ(fpc.MoveDir().y, 5.0f);
    CrossPlatformInputManager::SetButtonUp("Jump");
    frames(10);
    EXPECT_GT(position().y, standing + 0.3f);
    EXPECT_FALSE(capsule->isGrounded());

    ASSERT_TRUE(runUntil([&] { return !fpc.IsJumping(); }, 60));
    EXPECT_TRUE(capsule->isGrounded());
    EXPECT_EQ(fpc.MoveDir().y, 0.0f);
    // The dip: one sample per physics step, deepest at its duration (10 steps), gone at twice
    // it. The camera is placed in the physics step, before that step's sample, so it shows each
    // sample one step later.
    frames(1);
    EXPECT_NEAR(fpc.LandingDipOffset(), 0.01f, 1e-4f);
    EXPECT_NEAR(camera->transform().localPosition().y, 0.0f, 1e-6f);
    frames(9);
    EXPECT_NEAR(fpc.LandingDipOffset(), 0.1f, 1e-4f);
    frames(1);
    EXPECT_NEAR(camera->transform().localPosition().y, -0.1f, 1e-4f);
    frames(9);
    EXPECT_EQ(fpc.LandingDipOffset(), 0.0f);
    frames(1);
    EXPECT_NEAR(camera->transform().localPosition().y, 0.0f, 1e-6f);
}

TEST_F(FirstPersonControllerTest, APressInTheAirWaitsForTheGround) {
    FirstPersonController& fpc = spawn({15, 1.5f, 1.5f});
    const float top = position().y;
    steer(0, 1);
    ASSERT_TRUE(runUntil([&] { return position().y < top - 0.3f; }));
    CrossPlatformInputManager::SetButtonDown("Jump");
    frames(3);
    CrossPlatformInputManager::SetButtonUp("Jump");
    EXPECT_FALSE(capsule->isGrounded());
    EXPECT_FALSE(fpc.IsJumping());
    EXPECT_LT(fpc.MoveDir().y, 0.0f);  // still falling: no jump from the air
    // Once on the floor the request is served.
    ASSERT_TRUE(runUntil([&] { return fpc.IsJumping(); }, 60));
    EXPECT_FLOAT_EQ(fpc.MoveDir().y, 5.0f);
    EXPECT_LT(position().y, top - 1.0f);  // from the floor below, not the platform
}

TEST_F(FirstPersonControllerTest, RunningIntoALooseBoxPushesItAKinematicOneStays) {
    spawn({0, 0, 0});
    steer(0, 1);
    frames(75);
    // The push is a tenth of the capsule's own (blocked, so small) velocity per touch: a nudge.
    EXPECT_GT(loose->transform().position().z, 3.05f);

    runtime.destroy(capsule->object());
    frames(1);
    const engine::Vec3 before = kinematic->transform().position();
    spawn({6, 0, 0});
    steer(0, 1);
    frames(75);
    EXPECT_EQ(kinematic->transform().position(), before);
    EXPECT_LT(position().z, 3.0f - 0.5f - 0.3f);  // the capsule stopped at its face
}

TEST_F(FirstPersonControllerTest, SlowMotionCoversATenthOfTheDistancePerRealSecond) {
    spawn({-5, 0, -20});
    steer(0, 1);
    frames(2);
    engine::Vec3 from = position();
    frames(60, 1.0f / 60);
    const float normal = engine::length(engine::horizontal(position() - from));
    runtime.time().setTimeScale(0.1f);
    from = position();
    frames(60, 1.0f / 60);
    const float slow = engine::length(engine::horizontal(position() - from));
    EXPECT_NEAR(normal, kWalk, 0.1f);
    EXPECT_NEAR(slow, normal / 10, 0.02f);
}

TEST_F(FirstPersonControllerTest, TheTurnFollowsTheAimTargetOnScaledFrameTime) {
    FirstPersonController& fpc = spawn({-5, 0, -20});
    engine::SceneObject& aim = runtime.createObject("Cart");
    aim.transform().setRotation(engine::Quat::fromEuler(0, 40, 0));
    fpc.targetLook.Init(&fpc.transform(), &aim.transform());
    frames(1, 1.0f / 60);
    EXPECT_NEAR(engine::toEuler(fpc.transform().rotation()).y, 2.0f, 1e-3f);
    runtime.time().setTimeScale(0.1f);
    frames(1, 1.0f / 60);
    EXPECT_NEAR(engine::toEuler(fpc.transform().rotation()).y, 2.0f + 38.0f * 0.005f, 1e-3f);
}

TEST_F(FirstPersonControllerTest, ADisabledControllerNeitherMovesNorTurnsNorJumps) {
    FirstPersonController& fpc = spawn({-5, 0, -20});
    engine::SceneObject& aim = runtime.createObject("Cart");
    aim.transform().setRotation(engine::Quat::fromEuler(0, 90, 0));
    fpc.targetLook.Init(&fpc.transform(), &aim.transform());
    fpc.setEnabled(false);
    const engine::Vec3 from = position();
    const engine::Quat facing = fpc.transform().rotation();
    steer(0.5f, 1);
    CrossPlatformInputManager::SetButtonDown("Jump");
    frames(30);
    EXPECT_EQ(position(), from);
    EXPECT_EQ(fpc.transform().rotation(), facing);
    EXPECT_FALSE(fpc.IsJumping());
}

TEST_F(FirstPersonControllerTest, MissingPartsAreLoggedAndTheControllerStaysStill) {
    {
        engine::log::Capture log;
        FirstPersonController& fpc = spawn({-5, 0, -20});
        steer(0, 1);
        frames(100);  // far enough for footsteps
        EXPECT_EQ(log.count(engine::log::Level::error), 4) << "aim target, jump and land sounds, footsteps";
        EXPECT_TRUE(log.contains("\"m_FootstepSounds\" needs at least two clips", engine::log::Level::error));
        EXPECT_TRUE(log.contains("\"targetLook\"", engine::log::Level::error));
        steer(0, 0);
        runtime.destroy(fpc.object());
        frames(1);
    }
    engine::log::Capture log;
    engine::SceneObject& bare = runtime.createObject("Bare");
    bare.transform().setPosition({-5, 3, -20});
    auto& fpc = bare.addComponent<FirstPersonController>();
    steer(0, 1);
    frames(10);
    EXPECT_TRUE(log.contains("no CharacterController on the object", engine::log::Level::error));
    EXPECT_TRUE(log.contains("m_Camera is missing", engine::log::Level::error));
    EXPECT_TRUE(log.contains("no AudioSource on the object", engine::log::Level::error));
    EXPECT_EQ(bare.transform().position(), (engine::Vec3{-5, 3, -20}));
    EXPECT_EQ(fpc.Input(), engine::Vec2::zero());
}

}  // namespace
}  // namespace charactertest
