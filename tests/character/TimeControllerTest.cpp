// The time mechanic with a scripted finger: the time scale glides on real time toward the idle or
// run value, action bursts and locks set it directly, and the field of view follows steering.
// Frames are 1/60 s, so each frame closes 5% of the remaining difference (rate 3).

#include "src/character/FirstPersonController.h"
#include "tests/character/PlayerFixture.h"

namespace charactertest {
namespace {

using Type = engine::PointerEvent::Type;

class TimeControllerTest : public PlayerFixture {
protected:
    void SetUp() override {
        startLevel();
        putAwayStartingItem();  // the taps here only touch
    }

    int sender = 0;  ///< a lock holder
};

TEST_F(TimeControllerTest, StartsIdle) {
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(timeController().TargetTimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(fieldOfView(), 90.0f);
}

TEST_F(TimeControllerTest, AFingerHeldGlidesTowardRunAndReleasingGlidesBack) {
    fingers({finger(0.5 / 60, Type::down, 1)});
    frames(1);
    EXPECT_NEAR(timeScale(), 0.12f, 1e-4f);
    frames(239);
    EXPECT_NEAR(timeScale(), 0.5f, 1e-3f);

    fingers({finger(0.5 / 60, Type::up, 1)});
    frames(1);
    EXPECT_NEAR(timeScale(), 0.48f, 1e-3f);
    frames(20);  // a third of a second: about two-thirds of the way back
    EXPECT_NEAR(timeScale(), 0.1f + 0.4f * std::pow(0.95f, 21.0f), 1e-3f);
    frames(300);
    EXPECT_NEAR(timeScale(), 0.1f, 1e-3f);
}

TEST_F(TimeControllerTest, TwoFingersKeepRunUntilBothAreUpInEitherOrder) {
    for (const bool firstUpFirst : {true, false}) {
        SCOPED_TRACE(firstUpFirst ? "first finger up first" : "second finger up first");
        fingers({finger(0.5 / 60, Type::down, 1), finger(1.5 / 60, Type::down, 2)});
        frames(3);
        EXPECT_FLOAT_EQ(timeController().TargetTimeScale(), 0.5f);
        fingers({finger(0.5 / 60, Type::up, firstUpFirst ? 1 : 2)});
        frames(2);
        EXPECT_FLOAT_EQ(timeController().TargetTimeScale(), 0.5f);
        fingers({finger(0.5 / 60, Type::up, firstUpFirst ? 2 : 1)});
        frames(2);
        EXPECT_FLOAT_EQ(timeController().TargetTimeScale(), 0.1f);
    }
}

TEST_F(TimeControllerTest, AnActionBurstRunsAtFullSpeedForAQuarterOfARealSecond) {
    struct Case {
        float steering;
        float after;  ///< the time scale the burst ends on
    };
    for (const Case c : {Case{0.0f, 0.1f}, Case{1.0f, 0.5f}}) {
        SCOPED_TRACE(c.steering);
        steer(c.steering);
        timeController().SetLocker(&sender);
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        frames(14);  // 14/60 s: still inside the burst
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(timeController().IsLocked());
        frames(1);  // 15/60 s: the burst ends in the routine pass, then one glide step toward idle
        EXPECT_FALSE(timeController().IsLocked());
        EXPECT_NEAR(timeScale(), c.after + (0.1f - c.after) * 0.05f, 2e-3f);
        steer(0);
        frames(400);
        EXPECT_NEAR(timeScale(), 0.1f, 1e-3f);
    }
}

TEST_F(TimeControllerTest, OverlappingBurstsOfOneSenderShareTheLock) {
    timeController().SetLocker(&sender);
    frames(6);
    timeController().SetLocker(&sender);
    frames(10);  // the first burst has ended and released the lock for both
    EXPECT_FALSE(timeController().IsLocked());
    EXPECT_LT(timeScale(), 0.2f);
    frames(8);  // the second ends too and sets the time scale once more
    EXPECT_FALSE(timeController().IsLocked());
    EXPECT_NEAR(timeScale(), 0.1f, 1e-3f);
}

TEST_F(TimeControllerTest, ALockHoldsTheTimeScaleWhileFingersMoveTheTarget) {
    timeController().AddLocker(&sender, 0.3f);
    fingers({finger(0.5 / 60, Type::down, 1)});
    frames(30);
    EXPECT_FLOAT_EQ(timeScale(), 0.3f);
    EXPECT_FLOAT_EQ(timeController().TargetTimeScale(), 0.5f);

    timeController().RemoveLocker(&sender);
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);  // no steering: the idle end
    frames(1);
    EXPECT_NEAR(timeScale(), 0.12f, 1e-4f);

    // Removing a sender that holds no lock still sets the time scale from the steering.
    timeController().RemoveLocker(&sender);
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);
}

TEST_F(TimeControllerTest, SteeringNarrowsTheFieldOfViewAlsoWhileLocked) {
    timeController().AddLocker(&sender, 0.3f);
    steer(1);
    // The steering reaches the movement controller's Input at the next physics step; the
    // frame that has it takes the first glide step.
    ASSERT_TRUE(runUntil([] { return player()->GetFirstPersonController()->Input().x == 1.0f; }, 10));
    EXPECT_NEAR(fieldOfView(), 88.5f, 1e-3f);
    frames(400);
    EXPECT_NEAR(fieldOfView(), 60.0f, 1e-2f);
    steer(0);
    frames(400);
    EXPECT_NEAR(fieldOfView(), 90.0f, 1e-2f);

    steer(0.25f);  // the pad's finger at half the radius: m = 0.0625
    frames(600);
    EXPECT_NEAR(fieldOfView(), 88.125f, 1e-2f);
}

}  // namespace
}  // namespace charactertest
