// The game's vibrations on the shipped main scene: a hit taken and a level won vibrate through
// the stand-in (which logs each at debug level), --no-vibration and --vibration off silence them,
// and a vibration that fails in Java does not stop the hit that asked for it.

#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "engine/core/Log.h"
#include "src/character/Character.h"
#include "tests/haptics/HapticsFixture.h"
#include "tests/loop/LoopFixture.h"

namespace {

class GameVibrationsTest : public looptest::LoopFixture {
protected:
    /// Starts the game with ./play's flags and runs to the first level, started from its menu.
    void playFirstLevel(const std::vector<std::string>& flags, const std::string& javaClassPath = "") {
        std::string error;
        const auto options = tarvex_app::parseGameOptions(flags, error);
        ASSERT_TRUE(options) << error;
        session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{
            contentCopy.empty() ? std::filesystem::path(TARVEX_CONTENT_DIR) : contentCopy, dataDir, 1});
        session->setVibration(options->vibration);
        session->setDebugButtons(debugButtons);
        if (!javaClassPath.empty()) session->openJava(javaClassPath);
        ASSERT_TRUE(session->start());
        runUntilLevelRegistered();
        ASSERT_TRUE(runUntil([] { return shown(looptest::Windows::Menu); }));
        tap(kAway);
        ASSERT_FALSE(shown(looptest::Windows::Menu));
    }

    static Tarvex::Runtime::CharacterSystem::Character& player() {
        return *LevelBuilder::Instance()->Level()->GetCharacter();
    }

    /// What the main scene's stand-in vibrator was asked, in order.
    static std::vector<std::string> vibrationsAsked(const engine::log::Capture& log) {
        std::vector<std::string> calls;
        const std::string marker = "Game (Vibrator) (stand-in, no vibrator): ";
        for (const auto& e : log.entries()) {
            const auto at = e.message.find(marker);
            if (at != std::string::npos) calls.push_back(e.message.substr(at + marker.size()));
        }
        return calls;
    }

    const engine::Vec2 kAway{640, 300};  ///< on the 1280×720 screen, away from every button
};

TEST_F(GameVibrationsTest, AHitTakenAndALevelWonVibrateUnlessVibrationIsOff) {
    const std::vector<std::string> hitAndWin{"Vibrate(70, 255)", "VibrateWaveform([0, 60, 90, 60, 90, 180], -1)"};
    struct Case {
        std::vector<std::string> flags;
        const char* endButton;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {{}, "DebugWinLevel", hitAndWin},
        {{"--vibration", "on"}, "DebugWinLevel", hitAndWin},
        {{}, "DebugLoseLevel", {"Vibrate(70, 255)"}},
        {{"--no-vibration"}, "DebugWinLevel", {}},
        {{"--vibration", "off"}, "DebugWinLevel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags) + " " + c.endButton);
        playFirstLevel(c.flags);
        engine::log::Capture log;
        player().ReceiveDamage(10);
        tapButton(c.endButton);
        ASSERT_TRUE(shown(looptest::Windows::Result));
        EXPECT_EQ(vibrationsAsked(log), c.asked);
        TearDown();
        dataDir = tarvex_test::freshFolder("data");
    }
}

TEST_F(GameVibrationsTest, AVibrationThatFailsInJavaDoesNotStopTheHit) {
    if (!haptictest::doubleBridge()) GTEST_SKIP() << haptictest::kNoJava;
    engine::JavaBridge::setCurrent(nullptr);
    // The double refuses a vibration of no length with an exception.
    editMainScene(R"({ "type": "GameVibrations", "vibrator": 5 })",
                  R"({ "type": "GameVibrations", "vibrator": 5, "hitTakenDuration": 0 })");
    playFirstLevel({}, TARVEX_JAVA_TEST_CLASSES);
    engine::log::Capture log;
    player().ReceiveDamage(player().Health());
    EXPECT_TRUE(log.contains("HitTaken failed", engine::log::Level::error));
    EXPECT_TRUE(log.contains("duration must be positive: 0", engine::log::Level::error));
    // The lethal hit still ended the level.
    EXPECT_FALSE(player().IsAlive());
    session->backend().step();
    EXPECT_TRUE(shown(looptest::Windows::Result));
}

}  // namespace
