// The vibration test screen (content/scenes/Vibration.json) run headless through the real UI:
// the report it writes, the timings field's parsing, and the play, repeat and cancel controls
// pressed with pointer events at their screen positions, on the stand-in and on the Java double.

#include <iostream>
#include <string>
#include <vector>

#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/scene/TextInputEvent.h"
#include "src/haptics/VibratorController.h"
#include "tests/haptics/HapticsFixture.h"
#include "tests/loop/LoopFixture.h"

namespace {

using Orbin::Vibrator::VibratorController;

const engine::DeviceInfo kPhone{engine::DeviceType::Handheld, "Pixel 7", "tester's phone"};

const std::string kDeviceLines = "[DEVICE] Type: Handheld\n[DEVICE] Model: Pixel 7\n[DEVICE] Name: tester's phone";

class VibratorControllerTest : public looptest::LoopFixture {
protected:
    /// Opens the test screen as ./play --scene Vibration does, on the phone above, with the Java
    /// classes when given, and runs its first frame.
    void openScreen(const std::string& javaClassPath = "") {
        session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{TARVEX_CONTENT_DIR, dataDir, 1});
        if (!javaClassPath.empty()) session->openJava(javaClassPath);
        engine::DeviceInfo::setCurrent(kPhone);
        ASSERT_TRUE(session->start("Vibration"));
        session->backend().step();
        screen = find<VibratorController>();
        ASSERT_NE(screen, nullptr);
    }

    /// The first component of type T in the loaded scenes.
    template <class T>
    T* find() {
        for (const auto& scene : session->runtime().scenes()) {
            for (const auto& root : scene->roots()) {
                if (T* found = root->getComponentInChildren<T>()) return found;
            }
        }
        return nullptr;
    }

    /// The centre of the screen's control of type T, in pixels.
    template <class T>
    engine::Vec2 centreOfControl() {
        T* control = find<T>();
        EXPECT_NE(control, nullptr);
        const engine::Rect r = control->template getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    /// Taps the timings field, types `text` after `erase` backspaces and presses Enter.
    void typeTimings(const std::string& text, int erase = 0) {
        tap(centreOfControl<engine::InputField>());
        for (int i = 0; i < erase; ++i) session->runtime().queueText({"", true, false});
        session->runtime().queueText({text, false, true});
        session->backend().step();
    }

    std::string console() const { return screen->console->getText(); }

    /// Ends this run so the next case of a table starts afresh.
    void nextCase() {
        TearDown();
        dataDir = tarvex_test::freshFolder("data");
    }

    VibratorController* screen = nullptr;  ///< the screen's controller
};

TEST_F(VibratorControllerTest, TheReportListsTheDeviceAndWhatTheVibratorCanDo) {
    struct Case {
        const char* name;
        bool javaDouble;
        std::string vibratorLines;
    };
    const Case cases[] = {
        {"the stand-in", false,
         "\n[Vibrator] HasVibrator: False\n[Vibrator] HasAmplitudeControl: False"
         "\n[Vibrator] IsVibrationEffectsSupported: False\n[Vibrator] IsPredefinedEffectsSupported: False"
         "\n[Vibrator] IsCompositionsSupported: False\n[Vibrator] Effects support:\n\tNONE"
         "\n[Vibrator] Primitives support:\n\tNONE"},
        {"the Java double", true,
         "\n[Vibrator] HasVibrator: True\n[Vibrator] HasAmplitudeControl: False"
         "\n[Vibrator] IsVibrationEffectsSupported: True\n[Vibrator] IsPredefinedEffectsSupported: True"
         "\n[Vibrator] IsCompositionsSupported: False\n[Vibrator] Effects support:"
         "\n\t EFFECT_CLICK \t| VIBRATION_EFFECT_SUPPORT_YES\n\t EFFECT_DOUBLE_CLICK \t| VIBRATION_EFFECT_SUPPORT_NO"
         "\n\t EFFECT_TICK \t| VIBRATION_EFFECT_SUPPORT_UNKNOWN\n\t EFFECT_HEAVY_CLICK \t| VIBRATION_EFFECT_SUPPORT_YES"
         "\n[Vibrator] Primitives support:\n\t PRIMITIVE_CLICK \t| True\n\t PRIMITIVE_QUICK_RISE \t| False"
         "\n\t PRIMITIVE_SLOW_RISE \t| True\n\t PRIMITIVE_QUICK_FALL \t| True\n\t PRIMITIVE_TICK \t| False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.javaDouble && !haptictest::doubleBridge()) {
            std::cout << "skipped: " << haptictest::kNoJava << "\n";
            continue;
        }
        engine::JavaBridge::setCurrent(nullptr);
        openScreen(c.javaDouble ? TARVEX_JAVA_TEST_CLASSES : "");
        EXPECT_EQ(console(), kDeviceLines + c.vibratorLines);
        nextCase();
    }
}

TEST_F(VibratorControllerTest, EachEditReplacesTheTimingsAndReportsThePiecesThatDoNotParse) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> timings;
        std::vector<std::string> badPieces;
    };
    const Case cases[] = {
        {"100,200,300", {100, 200, 300}, {}},
        {"100,,300", {100, 0, 300}, {""}},
        {" 250 , 500", {250, 500}, {}},
        {"\t250\t,\r\n500 \v", {250, 500}, {}},
        {"+7,-3,007", {7, -3, 7}, {}},
        {"2147483647,-2147483648", {2147483647, -2147483648LL}, {}},
        {"5000000000,2147483648,-2147483649", {0, 0, 0}, {"5000000000", "2147483648", "-2147483649"}},
        {"", {0}, {""}},
        {",", {0, 0}, {"", ""}},
        {"100,", {100, 0}, {""}},
        {"   ", {0}, {"   "}},
        {"1 2,+-5,--5,- 5,+", {0, 0, 0, 0, 0}, {"1 2", "+-5", "--5", "- 5", "+"}},
        {"0x10,1e3,1.5,12a,٣", {0, 0, 0, 0, 0}, {"0x10", "1e3", "1.5", "12a", "٣"}},
    };
    openScreen();
    const std::string report = console();
    std::string expectedConsole = report;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The field's own end-of-edit event, with texts a keyboard could not type (tabs, breaks).
        screen->timingsField->onEndEdit.raise(std::string(c.text));
        EXPECT_EQ(screen->Timings(), c.timings);
        EXPECT_EQ(screen->ParseErrors(), static_cast<int>(c.badPieces.size()));
        for (const std::string& piece : c.badPieces) expectedConsole += "\n[ERROR] Can't parse " + piece;
        // Error lines pile up under the report; none go away.
        EXPECT_EQ(console(), expectedConsole);
    }
}

TEST_F(VibratorControllerTest, PlayRepeatAndCancelPressedOnTheScreen) {
    openScreen();
    engine::log::Capture log;
    auto waveformsAsked = [&] {
        std::vector<std::string> calls;
        for (const auto& e : log.entries()) {
            const auto at = e.message.find("(stand-in, no vibrator): ");
            if (at != std::string::npos) calls.push_back(e.message.substr(at + 25));
        }
        log.clear();
        return calls;
    };

    // Before any edit there are no timings: nothing is asked of the vibrator.
    tapButton("PlayButton");
    EXPECT_TRUE(log.contains("no timings typed yet", engine::log::Level::warning));
    EXPECT_EQ(waveformsAsked(), std::vector<std::string>{});

    typeTimings("100,,300");
    EXPECT_EQ(screen->Timings(), (std::vector<std::int64_t>{100, 0, 300}));
    tapButton("PlayButton");
    EXPECT_TRUE(console().ends_with("\n[ERROR] Can't parse \n[ERROR] Can't play having 1 parse errors")) << console();
    EXPECT_EQ(waveformsAsked(), std::vector<std::string>{});

    // A clean edit clears the errors; the old lines stay.
    typeTimings(" 250 , 500", 8);
    EXPECT_EQ(screen->ParseErrors(), 0);
    tapButton("PlayButton");
    tap(centreOfControl<engine::Toggle>());
    EXPECT_TRUE(find<engine::Toggle>()->isOn);
    tapButton("PlayButton");
    tapButton("CancelButton");
    EXPECT_EQ(waveformsAsked(),
              (std::vector<std::string>{"VibrateWaveform([250, 500], -1)", "VibrateWaveform([250, 500], 0)", "Cancel()"}));
    EXPECT_NE(console().find("\n[ERROR] Can't play having 1 parse errors"), std::string::npos);

    // Leaving the screen stops a repeating waveform it started.
    tapButton("PlayButton");
    waveformsAsked();
    session.reset();
    EXPECT_EQ(waveformsAsked(), std::vector<std::string>{"Cancel()"});
}

TEST_F(VibratorControllerTest, OnTheJavaDoubleTheButtonsReachTheController) {
    if (!haptictest::doubleBridge()) GTEST_SKIP() << haptictest::kNoJava;
    engine::JavaBridge::setCurrent(nullptr);
    openScreen(TARVEX_JAVA_TEST_CLASSES);
    engine::JavaBridge& bridge = *engine::JavaBridge::current();
    const engine::JavaObject& controller = screen->vibrator->controller();
    ASSERT_TRUE(controller.present());

    typeTimings("0,200,100,400");
    tapButton("PlayButton");
    EXPECT_EQ(haptictest::lastCall(bridge, controller), "VibrateWaveform([0, 200, 100, 400],-1)");
    tap(centreOfControl<engine::Toggle>());
    tapButton("PlayButton");
    EXPECT_EQ(haptictest::lastCall(bridge, controller), "VibrateWaveform([0, 200, 100, 400],0)");
    tapButton("CancelButton");
    EXPECT_EQ(haptictest::lastCall(bridge, controller), "Cancel()");
}

}  // namespace
