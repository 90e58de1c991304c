// The animator on the rig: cross-fades, transitions on a parameter, play before the first
// evaluation, layers, the enabled flag and the binding of bones by name.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimRig.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Log.h"

namespace animtest {
namespace {

using engine::Animator;

// The tests name states and parameters by these ids, made with the animator's own hash, so each
// string here must match the spelling used in twoStates() exactly; a different spelling gives an
// id that no state has.
const int kShort = Animator::stringToHash("Short");
const int kLong = Animator::stringToHash("Long");
const int kSpeed = Animator::stringToHash("Speed");

/// Two states holding the hips at x = 0 ("Short", 1 s) and x = 1 ("Long", 2 s), with
/// transitions on "Speed" of 0.2 s each way when asked for.
std::shared_ptr<engine::AnimatorController> twoStates(bool transitions = false) {
    // The two lengths differ on purpose: a fade given as a fraction of a state's length then shows
    // which state was measured. With the hips at x = 0 and x = 1, the hips' x during a fade from
    // Short to Long is also the weight of Long.
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters = {{"Speed", 0.0f}};
    engine::AnimatorLayer base;
    base.name = "Base";
    base.states = {state("Short", hipsAt("Short", 0, 1)), state("Long", hipsAt("Long", 1, 2))};
    engine::AnimatorTransition up;
    up.from = "Short";
    up.to = "Long";
    up.duration = 0.2f;
    up.conditions = {{"Speed", engine::ConditionMode::greater, 0.5f}};
    // Copying takes over the 0.2 s duration; the two names and the conditions are then replaced.
    // Both thresholds are 0.5, so a Speed of 0.6 meets only the first transition and 0 only the
    // second.
    engine::AnimatorTransition down = up;
    down.from = "Long";
    down.to = "Short";
    down.conditions = {{"Speed", engine::ConditionMode::less, 0.5f}};
    // Speed is declared either way, but without transitions a state changes only when a test calls
    // play() or crossFade().
    if (transitions) base.transitions = {up, down};
    c->layers = {base};
    return c;
}

using AnimatorOnRig = AnimRig;

// Each case fades from Short to Long and compares the hips and the reported weight with a straight
// ramp, frame by frame. At full speed a frame adds 0.1 s, so frame 3 expects 0.3 / 0.5 = 0.6; in
// slow motion it adds 0.05 s and frame 3 expects 0.3.
TEST_F(AnimatorOnRig, CrossFadeWeightsFollowTheTargetStatesLengthInScaledTime) {
    struct Case {
        const char* name;
        float timeScale;
        float fadeSeconds;  ///< scaled seconds the fade should take
    };
    // 0.25 of the target's 2 s is 0.5 s (of the current state's 1 s it would be 0.25 s).
    for (const Case& c : {Case{"fullSpeed", 1.0f, 0.5f}, Case{"slowMotion", 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        Animator& a = spawnAnimated(twoStates());
        runtime.time().setTimeScale(c.timeScale);
        frame(0.1f);
        EXPECT_FLOAT_EQ(bone("Hips").localPosition().x, 0.0f);
        a.crossFade(kLong, 0.25f);
        const float step = 0.1f * c.timeScale;
        // Twelve frames outlast both fades, which need 5 frames at full speed and 10 in slow
        // motion, so the clamp at 1 is tested as well.
        for (int i = 1; i <= 12; ++i) {
            frame(0.1f);
            const float expected = std::min(1.0f, i * step / c.fadeSeconds);
            EXPECT_NEAR(bone("Hips").localPosition().x, expected, 1e-4f) << "frame " << i;
            EXPECT_NEAR(a.crossFadeWeight(), expected, 1e-4f) << "frame " << i;
            // Close to the end, rounding in the summed frame times may decide on which frame the
            // fade finishes, so the flag is only checked while the weight is clearly below 1.
            if (expected < 0.9f) {
                EXPECT_TRUE(a.isInTransition()) << "frame " << i;
            }
        }
        EXPECT_FALSE(a.isInTransition());
        EXPECT_EQ(a.currentStateId(), kLong);
        // The next case spawns its own rig, so this one has to go first. Destruction takes effect
        // at the end of a frame, and a frame of zero seconds provides that without moving time on.
        runtime.destroy(*rig);
        frame(0.0f);
    }
}

TEST_F(AnimatorOnRig, CrossFadeInterruptedFadesOnFromThePoseShown) {
    Animator& a = spawnAnimated(twoStates());
    frame(0.1f);
    a.crossFade(kLong, 0.5f);  // 1 s
    frame(0.25f);
    frame(0.25f);
    frame(0.1f);               // 0.6 of the way: x = 0.6
    ASSERT_NEAR(bone("Hips").localPosition().x, 0.6f, 1e-4f);
    a.crossFade(kShort, 0.4f);  // 0.4 s back toward x = 0
    frame(0.1f);
    // A quarter of the 0.4 s has passed, leaving three quarters of the pose shown at the
    // interruption: 0.6 * 0.75 = 0.45. A fade that started from Long's full pose would stand at
    // 0.75 instead.
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.6f * 0.75f, 1e-4f);
    frame(0.3f);
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.0f, 1e-4f);
    EXPECT_FALSE(a.isInTransition());
}

TEST_F(AnimatorOnRig, TransitionsFollowTheFloatParameter) {
    Animator& a = spawnAnimated(twoStates(true));
    frame(0.1f);
    a.setFloat(kSpeed, 0.4f);  // not above 0.5
    frame(0.1f);
    EXPECT_EQ(a.currentStateId(), kShort);
    a.setFloat(kSpeed, 0.6f);
    EXPECT_FLOAT_EQ(a.getFloat(kSpeed), 0.6f);
    frame(0.1f);
    // The target counts as the current state as soon as the transition starts, although the pose
    // is only halfway there. The duration is in seconds, unlike crossFade()'s fraction: 0.2 of
    // Long's 2 s would give 0.25 here, not 0.5.
    EXPECT_EQ(a.currentStateId(), kLong);
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.5f, 1e-4f);  // 0.1 of 0.2 s
    frame(0.1f);
    EXPECT_NEAR(bone("Hips").localPosition().x, 1.0f, 1e-4f);
    frame(0.1f);
    EXPECT_EQ(a.currentStateId(), kLong);  // stays while Speed holds
    a.setFloat(kSpeed, 0.0f);
    frame(0.1f);
    EXPECT_EQ(a.currentStateId(), kShort);
    frame(0.1f);
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.0f, 1e-4f);
}

TEST_F(AnimatorOnRig, UnknownIdsAreLoggedOnceAndChangeNothing) {
    Animator& a = spawnAnimated(twoStates());
    engine::log::Capture log;
    // Both calls repeat three times, yet the capture must hold one error and one warning in total,
    // so each bad id is reported on its first use only.
    for (int i = 0; i < 3; ++i) {
        a.play(Animator::stringToHash("Nope"));
        a.setFloat(Animator::stringToHash("Nope"), 1.0f);
    }
    EXPECT_EQ(log.count(engine::log::Level::error), 1);
    EXPECT_EQ(log.count(engine::log::Level::warning), 1);
    EXPECT_TRUE(log.contains("Enemy (Animator) play(): no state with id"));
    EXPECT_TRUE(log.contains("Enemy (Animator) setFloat(): no parameter with id"));
    EXPECT_EQ(a.currentStateId(), kShort);
    // The value 1 passed to setFloat() was not kept under the unknown id: reading it gives 0. This
    // comes after the log counts, so nothing it might log can change them.
    EXPECT_FLOAT_EQ(a.getFloat(Animator::stringToHash("Nope")), 0.0f);
}

/// Plays a state from its created(), which runs before the animator's own.
class Sitter : public engine::Component {
public:
    void created() override { getComponent<Animator>()->play(kLong); }
};

TEST_F(AnimatorOnRig, AStatePlayedBeforeTheFirstEvaluationIsWhereItStarts) {
    auto controller = twoStates();
    controller->loaded();
    spawn([&](engine::SceneObject& o) {
        // The order of these two lines matters: Sitter goes first so that its created() calls
        // play() before the animator's own created() has run.
        o.addComponent<Sitter>();
        o.addComponent<Animator>().controller = controller;
    });
    Animator& a = *rig->getComponent<Animator>();
    EXPECT_EQ(a.currentStateId(), kLong);
    frame(0.02f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_FLOAT_EQ(bone("Hips").localPosition().x, 1.0f);  // no fade from the default state
}

/// Notes its object's name each time its animator's IK pass reaches it.
class PassRecorder : public engine::Component, public engine::AnimatorIKListener {
public:
    void onAnimatorIK(int) override { passes->push_back(object().name()); }
    // Must be set before the first frame, since onAnimatorIK() dereferences it unchecked. The
    // vector belongs to the test.
    std::vector<std::string>* passes = nullptr;  ///< shared by the recorders
};

TEST_F(AnimatorOnRig, AnimatorsAreEvaluatedInTheOrderTheyWereEnabled) {
    auto controller = twoStates();
    // Listeners are called only for layers with an IK pass. With one such layer, each animator
    // adds its name once per frame, which makes the list a record of the evaluation order.
    controller->layers[0].ikPass = true;
    controller->loaded();
    std::vector<std::string> passes;
    std::vector<Animator*> animators;
    for (const char* name : {"First", "Second", "Third"}) {
        spawn([&](engine::SceneObject& o) {
            o.setName(name);
            o.addComponent<PassRecorder>().passes = &passes;
            animators.push_back(&o.addComponent<Animator>());
            animators.back()->controller = controller;
        });
    }
    frame(0.02f);
    EXPECT_EQ(passes, (std::vector<std::string>{"First", "Second", "Third"}));
    // Switching off and on again gives up the animator's place, so First is evaluated after Third
    // in the next frame.
    animators[0]->setEnabled(false);
    animators[0]->setEnabled(true);  // to the back
    passes.clear();
    frame(0.02f);
    EXPECT_EQ(passes, (std::vector<std::string>{"Second", "Third", "First"}));
}

TEST_F(AnimatorOnRig, ADisabledAnimatorLeavesThePoseAndItsClock) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer base;
    // The hips move from x = 0 to 1 over 1 s, so their x reads directly as the state's time in
    // seconds.
    base.states = {state("Slide", clip("Slide", {moves("Hips", {0, 1}, {{0, 1, 0}, {1, 1, 0}})}))};
    c->layers = {base};
    Animator& a = spawnAnimated(c);
    frame(0.1f);
    ASSERT_NEAR(bone("Hips").localPosition().x, 0.1f, 1e-5f);
    a.setEnabled(false);
    bone("Hips").setLocalPosition({5, 5, 5});  // what a ragdoll or a script left there
    for (int i = 0; i < 3; ++i) frame(0.1f);
    EXPECT_EQ(bone("Hips").localPosition(), (Vec3{5, 5, 5}));
    a.setEnabled(true);
    frame(0.1f);
    // 0.1 s before the pause plus 0.1 s after it gives 0.2. Had the clock run through the three
    // disabled frames, x would be 0.5; the 5 left there in the meantime is overwritten.
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.2f, 1e-5f);
}

TEST_F(AnimatorOnRig, AnUpperLayerOverridesByItsWeightAndLeavesWhatItDoesNotDrive) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer base;
    base.states = {state("Base", clip("Base", {moves("Hips", {0, 1}, {{0, 1, 0}, {0, 1, 0}}),
                                               moves("Head", {0, 1}, {{0, 0.3f, 0}, {0, 0.3f, 0}})}))};
    engine::AnimatorLayer arms;
    arms.weight = 0.25f;
    arms.states = {state("Lift", clip("Lift", {moves("Hips", {0, 1}, {{1, 1, 0}, {1, 1, 0}})}))};
    c->layers = {base, arms};
    spawnAnimated(c);
    frame(0.1f);
    // The upper layer's x = 1 at weight 0.25 over the base's 0 gives 0.25. The head is keyed in
    // the base alone and keeps its full 0.3, which differs from its rest height of 0.1 and so must
    // come from the clip.
    EXPECT_NEAR(bone("Hips").localPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(bone("Head").localPosition().y, 0.3f, 1e-5f);
    EXPECT_EQ(bone("Spine").localPosition(), (Vec3{0, 0.1f, 0}));  // no clip drives it
}

TEST_F(AnimatorOnRig, ABoneReplacedByNameIsFoundAgain) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer base;
    base.states = {state("Nod", clip("Nod", {moves("Head", {0, 1}, {{0, 0.5f, 0}, {0, 0.5f, 0}})}))};
    c->layers = {base};
    spawnAnimated(c);
    frame(0.1f);
    runtime.destroy(bone("Head").object());
    // Without this frame the old head would still be under the neck when its replacement is
    // created, and the name would match two objects.
    frame(0.1f);  // the old head goes at the end of this frame
    engine::SceneObject& head = runtime.createObject("Head", &bone("Neck"));
    frame(0.1f);
    EXPECT_EQ(&bone("Head"), &head.transform());
    // The test never positions the new head, so 0.5 shows that the clip's channel was bound to the
    // new object by name.
    EXPECT_NEAR(head.transform().localPosition().y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace animtest
