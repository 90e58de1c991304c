// The vibrator component against the compiled test double of the Java controller (which records
// each call as a line such as "Vibrate(100,255)"), and as the stand-in where no Java side exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/haptics/Vibrator.h"
#include "tests/haptics/HapticsFixture.h"

namespace {

using Orbin::Vibrator::VibrationEffectSupport;
using Orbin::Vibrator::Vibrator;

class VibratorTest : public ::testing::Test {
protected:
    VibratorTest() { Tarvex::registerGameTypes(); }
    // This body runs before the runtime member is destroyed, so components are torn down with no
    // bridge current. By then a bridge that was local to the test body is already gone, and the
    // static pointer must not carry it into the next test.
    ~VibratorTest() override {
        engine::JavaBridge::setCurrent(nullptr);
        Vibrator::canVibrate = true;
    }

    // Adding the component to a live object creates it at once, so the current bridge and any log
    // capture must be in place before this call. The object name "Phone" is the prefix that the
    // log checks look for.
    Vibrator& makeVibrator() { return runtime.createObject("Phone").addComponent<Vibrator>(); }

    engine::Runtime runtime;
};

TEST_F(VibratorTest, EachOperationCallsItsJavaMethodWithItsArgumentsUnchanged) {
    auto bridge = haptictest::doubleBridge();
    if (!bridge) GTEST_SKIP() << haptictest::kNoJava;
    Vibrator& vibrator = makeVibrator();
    // Fatal on purpose: the checks below read the double's record through the controller, which
    // has to be a real Java object.
    ASSERT_FALSE(vibrator.isStandIn());
    // Made with the activity read from the player class, then asked once whether it can vibrate.
    EXPECT_EQ(haptictest::recordedCalls(*bridge, vibrator.controller()), "VibrateController(TarvexActivity)\nHasVibrator()");

    struct Case {
        const char* name;
        std::function<void(Vibrator&)> call;
        const char* recorded;
    };
    // The arguments are chosen to expose a lossy conversion. 5000000000 is above 4294967296, so
    // cut to 32 bits it would arrive as 705032704. The two VibrateWaveform rows pick different
    // overloads by argument count, three against two.
    const Case cases[] = {
        {"long beyond 32 bits and int", [](Vibrator& v) { v.Vibrate(5000000000, 255); }, "Vibrate(5000000000,255)"},
        {"negative amplitude passes unchecked", [](Vibrator& v) { v.Vibrate(40, -1); }, "Vibrate(40,-1)"},
        {"predefined effect", [](Vibrator& v) { v.VibratePredefined(5); }, "VibratePredefined(5)"},
        {"waveform with amplitudes",
         [](Vibrator& v) { v.VibrateWaveform({0, 100, 50}, {0, 255, 128}, -1); },
         "VibrateWaveform([0, 100, 50],[0, 255, 128],-1)"},
        {"waveform at the default amplitude", [](Vibrator& v) { v.VibrateWaveform({200, 300}, 0); },
         "VibrateWaveform([200, 300],0)"},
        {"composition", [](Vibrator& v) { v.VibrateComposition({1, 4, 7}); }, "VibrateComposition([1, 4, 7])"},
        {"empty composition is still one int array", [](Vibrator& v) { v.VibrateComposition({}); },
         "VibrateComposition([])"},
        {"cancel", [](Vibrator& v) { v.Cancel(); }, "Cancel()"},
        {"amplitude control is asked anew", [](Vibrator& v) { v.HasAmplitudeControl(); }, "HasAmplitudeControl()"},
        {"effects", [](Vibrator& v) { v.IsVibrationEffectsSupported(); }, "IsVibrationEffectsSupported()"},
        {"predefined effects", [](Vibrator& v) { v.IsPredefinedEffectsSupported(); }, "IsPredefinedEffectsSupported()"},
        {"compositions", [](Vibrator& v) { v.IsCompositionsSupported(); }, "IsCompositionsSupported()"},
        {"effect support", [](Vibrator& v) { v.EffectSupported(); }, "EffectSupported()"},
        {"primitive support", [](Vibrator& v) { v.PrimitivesSupported(); }, "PrimitivesSupported()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call(vibrator);
        // Compares just the newest recorded line, so the rows can share one vibrator without
        // clearing the record. A row would fail if its method made a further recorded call after
        // the expected one.
        EXPECT_EQ(haptictest::lastCall(*bridge, vibrator.controller()), c.recorded);
    }
}

// The expected values are the double's own answers. They mix true with false, and the lists repeat
// values, so a constant, a shortened list or a changed order would not pass.
TEST_F(VibratorTest, AnswersComeBackAsTheGameReadsThem) {
    auto bridge = haptictest::doubleBridge();
    if (!bridge) GTEST_SKIP() << haptictest::kNoJava;
    Vibrator& vibrator = makeVibrator();
    // Baseline taken after creation, which has already recorded calls of its own. The later
    // comparison also relies on CallCount not counting itself.
    const int callsAtCreation = bridge->callInt(vibrator.controller(), "CallCount");

    // HasVibrator is the answer cached at creation, switched off by canVibrate.
    EXPECT_TRUE(vibrator.HasVibrator());
    // The flag is static and set while the vibrator already exists, so HasVibrator has to read it
    // on each call rather than once at creation.
    Vibrator::canVibrate = false;
    EXPECT_FALSE(vibrator.HasVibrator());
    Vibrator::canVibrate = true;
    // Three HasVibrator answers were given since the baseline, or two if counted from the first
    // flag change, and none of them may have reached Java.
    EXPECT_EQ(bridge->callInt(vibrator.controller(), "CallCount"), callsAtCreation);

    EXPECT_FALSE(vibrator.HasAmplitudeControl());
    EXPECT_TRUE(vibrator.IsVibrationEffectsSupported());
    EXPECT_TRUE(vibrator.IsPredefinedEffectsSupported());
    EXPECT_FALSE(vibrator.IsCompositionsSupported());
    using S = VibrationEffectSupport;
    // The comparison is between an optional and a plain vector, so an absent answer fails here as
    // well as a wrong one.
    EXPECT_EQ(vibrator.EffectSupported(),
              (std::vector<S>{S::VIBRATION_EFFECT_SUPPORT_YES, S::VIBRATION_EFFECT_SUPPORT_NO,
                              S::VIBRATION_EFFECT_SUPPORT_UNKNOWN, S::VIBRATION_EFFECT_SUPPORT_YES}));
    EXPECT_EQ(vibrator.PrimitivesSupported(), (std::vector<bool>{true, false, true, true, false}));

    // Null arrays are absent answers, not empty ones.
    bridge->callVoid(vibrator.controller(), "AnswerNullArrays", {true});
    EXPECT_EQ(vibrator.EffectSupported(), std::nullopt);
    EXPECT_EQ(vibrator.PrimitivesSupported(), std::nullopt);
}

// A duration of 0 makes the double throw. The Java exception has to become a C++ one that leaves
// Vibrate and ends in the hook dispatcher, which turns it into an error entry instead of ending
// the test.
TEST_F(VibratorTest, AJavaExceptionIsAnErrorOfThatCallAndTheNextCallWorks) {
    auto bridge = haptictest::doubleBridge();
    if (!bridge) GTEST_SKIP() << haptictest::kNoJava;
    Vibrator& vibrator = makeVibrator();
    engine::log::Capture log;
    // Through a hook, as the game calls it: the dispatcher logs the error and goes on.
    runtime.callHook(vibrator, "test", [&] { vibrator.Vibrate(0, 255); });
    EXPECT_TRUE(log.contains("java.lang.IllegalArgumentException: duration must be positive: 0", engine::log::Level::error));
    // Called directly, without a hook, so an error here would fail the test. A Java exception left
    // pending in JNI would get in the way of this call; seeing "Cancel()" as the newest record
    // shows that it was cleared.
    vibrator.Cancel();
    EXPECT_EQ(haptictest::lastCall(*bridge, vibrator.controller()), "Cancel()");
}

// The double's bridge serves here to decide whether to skip; wrongPlayer then takes its place as
// the current one before the vibrator is made.
TEST_F(VibratorTest, AControllerThatCannotBeMadeIsLoggedAndLeavesTheStandIn) {
    auto bridge = haptictest::doubleBridge();
    if (!bridge) GTEST_SKIP() << haptictest::kNoJava;
    engine::JavaBridgeOptions noPlayer{"", TARVEX_JAVA_TEST_CLASSES};
    // Creation starts by reading the activity from the player class, so a class that does not
    // exist makes it fail before there is a controller.
    noPlayer.playerClass = "com.tarvex.engine.NoSuchActivity";
    engine::JavaBridge wrongPlayer(noPlayer);
    engine::JavaBridge::setCurrent(&wrongPlayer);
    // Has to exist before makeVibrator, since the error is logged during creation.
    engine::log::Capture log;
    Vibrator& vibrator = makeVibrator();
    // One check finds who failed, the object and component, and the next finds the cause, the
    // class name.
    EXPECT_TRUE(log.contains("Phone (Vibrator)", engine::log::Level::error));
    EXPECT_TRUE(log.contains("com.tarvex.engine.NoSuchActivity", engine::log::Level::error));
    EXPECT_TRUE(vibrator.isStandIn());
    EXPECT_FALSE(vibrator.HasVibrator());
    EXPECT_NO_THROW(vibrator.Vibrate(40, 255));
}

TEST_F(VibratorTest, WithoutAJavaSideTheStandInHasNoVibratorAndLogsEachCallOnce) {
    const std::filesystem::path noJdk = std::filesystem::temp_directory_path() / "tarvex-no-jdk";
    // Succeeds as well when the folder is left from an earlier run, so repeated runs need no
    // clean-up.
    std::filesystem::create_directories(noJdk);
    engine::JavaBridge noJava({noJdk.string(), ""});
    struct Setup {
        const char* name;
        engine::JavaBridge* bridge;
    };
    // Both setups must behave alike: no current bridge at all, and a bridge that exists but has no
    // JVM behind it. The second pointer stays valid because noJava outlives the loop.
    for (const Setup& setup : {Setup{"no bridge made", nullptr}, Setup{"a bridge without a JVM", &noJava}}) {
        SCOPED_TRACE(setup.name);
        engine::JavaBridge::setCurrent(setup.bridge);
        engine::log::Capture log;
        Vibrator& vibrator = makeVibrator();
        EXPECT_TRUE(vibrator.isStandIn());
        // Logged as info, not error: having no Java side is an expected state, unlike a controller
        // that fails to be made.
        EXPECT_TRUE(log.contains("no Java side exists", engine::log::Level::info));
        EXPECT_FALSE(vibrator.HasVibrator());

        struct Case {
            std::function<void(Vibrator&)> call;
            const char* logged;
        };
        // Expectations on answers sit inside the lambdas, so the loop can treat queries and
        // commands alike. The logged text puts a space after each comma, unlike the double's
        // records.
        const Case cases[] = {
            {[](Vibrator& v) { EXPECT_FALSE(v.HasAmplitudeControl()); }, "HasAmplitudeControl()"},
            {[](Vibrator& v) { EXPECT_FALSE(v.IsVibrationEffectsSupported()); }, "IsVibrationEffectsSupported()"},
            {[](Vibrator& v) { EXPECT_FALSE(v.IsPredefinedEffectsSupported()); }, "IsPredefinedEffectsSupported()"},
            {[](Vibrator& v) { EXPECT_FALSE(v.IsCompositionsSupported()); }, "IsCompositionsSupported()"},
            {[](Vibrator& v) { EXPECT_EQ(v.EffectSupported(), std::nullopt); }, "EffectSupported()"},
            {[](Vibrator& v) { EXPECT_EQ(v.PrimitivesSupported(), std::nullopt); }, "PrimitivesSupported()"},
            {[](Vibrator& v) { v.Vibrate(40, 255); }, "Vibrate(40, 255)"},
            {[](Vibrator& v) { v.VibratePredefined(2); }, "VibratePredefined(2)"},
            {[](Vibrator& v) { v.VibrateWaveform({0, 50}, {0, 200}, 0); }, "VibrateWaveform([0, 50], [0, 200], 0)"},
            {[](Vibrator& v) { v.VibrateWaveform({100}, -1); }, "VibrateWaveform([100], -1)"},
            {[](Vibrator& v) { v.VibrateComposition({}); }, "VibrateComposition([])"},
            {[](Vibrator& v) { v.Cancel(); }, "Cancel()"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.logged);
            // Drops the creation message and the previous row's entry, so the size check below
            // counts this call alone.
            log.clear();
            EXPECT_NO_THROW(c.call(vibrator));
            // Fatal because the next lines index entry 0, which an empty log would not have.
            ASSERT_EQ(log.entries().size(), 1u);
            EXPECT_EQ(log.entries()[0].level, engine::log::Level::debug);
            EXPECT_NE(log.entries()[0].message.find(std::string("Phone (Vibrator) (stand-in, no vibrator): ") + c.logged),
                      std::string::npos)
                << log.entries()[0].message;
        }
    }
}

}  // namespace
