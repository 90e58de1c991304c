// The Java bridge against the embedded JVM and the compiled test double of the vibrator
// controller, which records each call as a line such as "Vibrate(100,255)".

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"

namespace {

using engine::JavaArguments;
using engine::JavaBridge;
using engine::JavaError;
using engine::JavaObject;

constexpr const char* kController = "com.example.vibratecontroller.VibrateController";

// Each test gets its own bridge and a controller built with a test activity. A skip or a failed
// assertion in SetUp keeps the test body from running, so the bodies may take both as present.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(TARVEX_JAVA_TEST_CLASSES).empty())
            GTEST_SKIP() << "javac was not found at configure time, so the Java test double is not built";
        bridge = std::make_unique<JavaBridge>(engine::JavaBridgeOptions{"", TARVEX_JAVA_TEST_CLASSES});
        if (!bridge->present()) GTEST_SKIP() << "no JVM found on this machine (install openjdk-17-jdk-headless)";
        // The activity is read from a static field, whose lookup needs the declared type as well
        // as the name. It is then handed to the controller's constructor by pointer.
        JavaObject activity =
            bridge->staticObjectField("com.tarvex.javatest.TestPlayer", "currentActivity", "com.tarvex.javatest.TestActivity");
        ASSERT_TRUE(activity.present());
        controller = bridge->construct(kController, {&activity});
        ASSERT_TRUE(controller.present());
    }

    /// The calls the double recorded after its construction, one per line.
    std::string callsAfterConstruction() {
        // A null text becomes "<null>", which fails the prefix check below with a readable message
        // instead of throwing on an empty optional.
        std::string calls = bridge->callString(controller, "Calls").value_or("<null>");
        const std::string first = "VibrateController(TestActivity)";
        // Searching backwards from index 0 can match only at the very start, so this is a prefix
        // test.
        EXPECT_EQ(calls.rfind(first, 0), 0u) << calls;
        // The extra 1 skips the line break after the constructor's line. When that line is all
        // there is, the result is empty.
        return calls.size() > first.size() ? calls.substr(first.size() + 1) : "";
    }

    // Members are destroyed in reverse order, so the controller is released while the bridge it
    // came from still exists. Keep the bridge declared first.
    std::unique_ptr<JavaBridge> bridge;
    JavaObject controller;
};

TEST_F(JavaBridgeTest, ArgumentsReachJavaWithTheirTypes) {
    struct Case {
        const char* name;
        std::function<void(JavaBridge&, const JavaObject&)> call;
        const char* recorded;
    };
    // The C++ type of each argument decides the Java parameter type: std::int64_t stands for long,
    // int for int, and vectors of them for arrays. The value 5000000000 does not fit in 32 bits,
    // so a cut on the way would show in the recorded line.
    const Case cases[] = {
        {"long and int", [](auto& b, auto& c) { b.callVoid(c, "Vibrate", {std::int64_t{5000000000}, 255}); },
         "Vibrate(5000000000,255)"},
        {"int", [](auto& b, auto& c) { b.callVoid(c, "VibratePredefined", {5}); }, "VibratePredefined(5)"},
        {"long[], int[] and int",
         [](auto& b, auto& c) {
             b.callVoid(c, "VibrateWaveform",
                        {std::vector<std::int64_t>{0, 100, 50}, std::vector<std::int32_t>{0, 255, -1}, -1});
         },
         "VibrateWaveform([0, 100, 50],[0, 255, -1],-1)"},
        {"long[] and int, the other overload",
         [](auto& b, auto& c) { b.callVoid(c, "VibrateWaveform", {std::vector<std::int64_t>{200}, 0}); },
         "VibrateWaveform([200],0)"},
        {"int[]", [](auto& b, auto& c) { b.callVoid(c, "VibrateComposition", {std::vector<std::int32_t>{1, 7}}); },
         "VibrateComposition([1, 7])"},
        {"empty int[] is still one array",
         [](auto& b, auto& c) { b.callVoid(c, "VibrateComposition", {std::vector<std::int32_t>{}}); },
         "VibrateComposition([])"},
        {"no arguments", [](auto& b, auto& c) { b.callVoid(c, "Cancel"); }, "Cancel()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge->callVoid(controller, "Cancel");  // a marker line before the case's call
        c.call(*bridge, controller);
        const std::string calls = callsAfterConstruction();
        // The search text includes the line break, so it finds the last Cancel() that has a line
        // after it, which is the marker, and 9 is its length. In the case without arguments the
        // text ends in "Cancel()\nCancel()": the final call has no line break after it, the marker
        // matches, and the remainder is the call under test.
        EXPECT_EQ(calls.substr(calls.rfind("Cancel()\n", calls.size() - 2) + 9), c.recorded);
    }
}

// The expected call count of 7 also shows that CallCount does not count itself. A query added
// before that line raises the number by one.
TEST_F(JavaBridgeTest, ResultsComeBackWithTheirTypes) {
    EXPECT_TRUE(bridge->callBoolean(controller, "HasVibrator"));
    EXPECT_FALSE(bridge->callBoolean(controller, "HasAmplitudeControl"));
    EXPECT_TRUE(bridge->callBoolean(controller, "IsPredefinedEffectsSupported"));
    EXPECT_FALSE(bridge->callBoolean(controller, "IsCompositionsSupported"));
    EXPECT_EQ(bridge->callIntArray(controller, "EffectSupported"), (std::vector<std::int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(bridge->callBooleanArray(controller, "PrimitivesSupported"),
              (std::vector<bool>{true, false, true, true, false}));
    // Construction and the six calls above.
    EXPECT_EQ(bridge->callInt(controller, "CallCount"), 7);
}

// A null array or string must come back as nullopt, which differs from an empty array or an empty
// text. A null object field comes back as an object that is not present.
TEST_F(JavaBridgeTest, NullResultsReadAsAbsent) {
    bridge->callVoid(controller, "AnswerNullArrays", {true});
    EXPECT_EQ(bridge->callIntArray(controller, "EffectSupported"), std::nullopt);
    EXPECT_EQ(bridge->callBooleanArray(controller, "PrimitivesSupported"), std::nullopt);
    EXPECT_EQ(bridge->callString(controller, "NoText"), std::nullopt);
    EXPECT_FALSE(bridge->staticObjectField("com.tarvex.javatest.TestPlayer", "noActivity", "com.tarvex.javatest.TestActivity")
                     .present());
}

// Every kind of failure has to surface as a JavaError that names the member looked for and, where
// Java raised it, the Java exception.
TEST_F(JavaBridgeTest, FailuresAreErrorsWithTheJavaText) {
    struct Case {
        const char* name;
        std::function<void(JavaBridge&, const JavaObject&)> call;
        std::vector<std::string> messageHas;
    };
    const Case cases[] = {
        {"exception thrown by the method",
         [](auto& b, auto& c) { b.callVoid(c, "Vibrate", {std::int64_t{0}, 255}); },
         {"VibrateController.Vibrate(JI)V", "java.lang.IllegalArgumentException: duration must be positive: 0"}},
        {"exception from a three-argument overload",
         [](auto& b, auto& c) {
             b.callVoid(c, "VibrateWaveform", {std::vector<std::int64_t>{10}, std::vector<std::int32_t>{255}, 3});
         },
         {"ArrayIndexOutOfBoundsException: repeat 3 past the timings"}},
        {"missing method", [](auto& b, auto& c) { b.callVoid(c, "Rumble"); }, {"NoSuchMethodError", "Rumble()V"}},
        {"arguments of the wrong types",
         [](auto& b, auto& c) { b.callVoid(c, "Vibrate", {100, 255}); }, {"NoSuchMethodError", "Vibrate(II)V"}},
        {"wrong result type", [](auto& b, auto& c) { b.callInt(c, "HasVibrator"); }, {"HasVibrator()I"}},
        {"missing class", [](auto& b, auto&) { b.construct("com.example.NoSuchController"); },
         {"com.example.NoSuchController", "NoClassDefFoundError"}},
        {"missing constructor", [](auto& b, auto&) { b.construct(kController, {7}); },
         {"VibrateController.<init>(I)V", "NoSuchMethodError"}},
        {"missing static field",
         [](auto& b, auto&) { b.staticObjectField("com.tarvex.javatest.TestPlayer", "lastActivity", "java.lang.Object"); },
         {"TestPlayer.lastActivity", "NoSuchFieldError"}},
        {"absent object", [](auto& b, auto&) { b.callVoid(JavaObject(), "Cancel"); }, {"Cancel", "absent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only JavaError is caught, so an exception of another type escapes and fails the test.
        // The line after the call is reached only when nothing was thrown.
        try {
            c.call(*bridge, controller);
            ADD_FAILURE() << "no error";
        } catch (const JavaError& error) {
            for (const std::string& text : c.messageHas) EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
        }
        // The exception was cleared: the next call works.
        EXPECT_TRUE(bridge->callBoolean(controller, "HasVibrator"));
    }
}

// The cast gives the null a type. The bridge can then treat it as an object argument and find the
// one-argument constructor, which a bare nullptr would not tell it.
TEST_F(JavaBridgeTest, NullObjectArgumentPassesJavaNull) {
    JavaObject other = bridge->construct(kController, {static_cast<const JavaObject*>(nullptr)});
    EXPECT_EQ(bridge->callString(other, "Calls"), "VibrateController(null)");
}

// This test does not use the fixture, so it also runs on machines without a JVM or a Java
// compiler.
TEST(JavaBridgeWithoutJava, ReportsNoJavaSideAndAnswersAbsent) {
    // A directory that holds no JVM library is passed as the Java home, which forces the absent
    // state even where a JVM is installed.
    const std::filesystem::path noJdk = std::filesystem::temp_directory_path() / "tarvex-no-jdk";
    std::filesystem::create_directories(noJdk);
    // The capture has to exist before the bridge, because the messages checked below are logged
    // while the bridge is constructed.
    engine::log::Capture log;
    JavaBridge bridge({noJdk.string(), ""});
    EXPECT_FALSE(bridge.present());
    EXPECT_TRUE(log.contains("no Java side exists", engine::log::Level::info));
    EXPECT_TRUE(log.contains(noJdk.string() + "/lib/server/libjvm.so"));

    // Without a JVM each call gives a neutral answer: an absent object, false, 0 or nullopt.
    // Calling through the absent controller does not throw here, whereas with a JVM present the
    // same call is a JavaError.
    JavaObject controller = bridge.construct(kController);
    EXPECT_FALSE(controller.present());
    EXPECT_FALSE(bridge.staticObjectField("a.B", "currentActivity", "a.C").present());
    EXPECT_NO_THROW(bridge.callVoid(controller, "Cancel"));
    EXPECT_FALSE(bridge.callBoolean(controller, "HasVibrator"));
    EXPECT_EQ(bridge.callInt(controller, "CallCount"), 0);
    EXPECT_EQ(bridge.callIntArray(controller, "EffectSupported"), std::nullopt);
    EXPECT_EQ(bridge.callBooleanArray(controller, "PrimitivesSupported"), std::nullopt);
}

}  // namespace
