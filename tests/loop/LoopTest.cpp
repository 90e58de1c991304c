// The whole loop a player goes through, fed by pointer scripts on the shipped content: the menu
// over the first level, a touch to start, the debug win button, the result, the result button,
// the next level, then the debug lose button there; the report's result follows each finish.
// Run on a desktop window's size and on a phone held upright.

#include "tests/loop/LoopFixture.h"

#include "src/game/PlayerStatistics.h"

using looptest::LoopFixture;
using looptest::Windows;
using looptest::WindowStates;

namespace {

struct ScreenSize {
    int width, height;  ///< pixels

    friend void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

class LoopTest : public LoopFixture, public ::testing::WithParamInterface<ScreenSize> {};

engine::Rect rectOf(const nlohmann::json& reported) {
    const auto& r = reported["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool onScreen(const engine::Rect& r, const engine::Vec2& screen) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y;
}

}  // namespace

TEST_P(LoopTest, MenuPlayWinResultAndOnToTheNextLevel) {
    engine::Screen::setSize(GetParam().width, GetParam().height);
    const engine::Vec2 screen{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    std::vector<int> started;
    startToMenu();
    GameManager::LevelStarted.subscribe(*GameManager::Instance(), [&](int level) { started.push_back(level); });

    // The menu is up over the gameplay window; the level waits for a touch.
    EXPECT_TRUE(shown(Windows::Menu));
    EXPECT_TRUE(shown(Windows::Gameplay));
    EXPECT_FALSE(shown(Windows::Result));
    EXPECT_EQ(gameplayWindow()._levelText->getText(), "LEVEL 1");
    EXPECT_TRUE(analytics().empty());
    EXPECT_TRUE(report()["result"].is_null()) << "no level has finished";

    // Both debug buttons and the level label are on the screen, apart, and big enough for a finger.
    ASSERT_EQ(report()["buttons"].size(), 2u) << report()["buttons"].dump();
    EXPECT_EQ(button("DebugWinLevel")["label"], "WIN");
    EXPECT_EQ(button("DebugLoseLevel")["label"], "LOSE");
    const engine::Rect win = rectOf(button("DebugWinLevel"));
    const engine::Rect lose = rectOf(button("DebugLoseLevel"));
    const engine::Rect label = gameplayWindow()._levelText->getComponent<engine::RectTransform>()->screenRect();
    for (const engine::Rect& r : {win, lose, label}) {
        EXPECT_TRUE(onScreen(r, screen)) << r.x << " " << r.y << " " << r.width << " " << r.height;
        EXPECT_GE(std::min(r.width, r.height), 40.0f);
    }
    EXPECT_FALSE(overlap(win, lose));
    EXPECT_FALSE(overlap(win, label));
    EXPECT_FALSE(overlap(lose, label));

    // A touch anywhere away from the buttons starts the level.
    tap({screen.x * 0.5f, screen.y * 0.4f});
    EXPECT_EQ(started, std::vector<int>{0});
    EXPECT_FALSE(shown(Windows::Menu));
    EXPECT_EQ(state(Windows::Menu), WindowStates::enabled) << "the menu hid itself; its recorded state is the manager's";
    EXPECT_EQ(analyticsNames(), std::vector<std::string>{"level_start"});

    // The debug win button ends the level as won.
    tapButton("DebugWinLevel");
    EXPECT_TRUE(shown(Windows::Result));
    EXPECT_FALSE(shown(Windows::Gameplay));
    Window_Result& result = resultWindow();
    EXPECT_EQ(result._scoreTextHolder->getText(), "score 1");
    EXPECT_TRUE(result._winHolder->activeInHierarchy());
    EXPECT_FALSE(result._loseHolder->activeInHierarchy());
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
    EXPECT_EQ(tarvex_test::readFile(storeFile()), R"({"PlayerData":"{\"level\":1}"})");
    EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"level_start", "level_finish"}));
    EXPECT_EQ(analytics()[1]["params"]["result"], "Won");
    EXPECT_EQ(report()["result"], "won");
    // The score line is inside the screen and only the result button is offered now.
    EXPECT_TRUE(onScreen(result._scoreTextHolder->getComponent<engine::RectTransform>()->screenRect(), screen));
    const auto offered = report()["buttons"];
    ASSERT_EQ(offered.size(), 1u) << offered.dump();
    EXPECT_EQ(offered[0]["name"], "ResultButton");
    EXPECT_EQ(offered[0]["label"], "CONTINUE");
    EXPECT_TRUE(onScreen(rectOf(offered[0]), screen));

    // The result button loads the next level behind the loading screen, then the windows swap.
    tapButton("ResultButton");
    ASSERT_TRUE(runUntil([&] { return activeScene() == "Level_2" && LevelBuilder::Instance()->Level(); }));
    session->backend().runFrames(2);
    EXPECT_FALSE(shown(Windows::Result));
    EXPECT_TRUE(shown(Windows::Gameplay));
    EXPECT_TRUE(shown(Windows::Menu)) << "the next level waits under the menu again";
    EXPECT_FALSE(session->runtime().findObject("Game/LoadingScreen")->activeSelf());
    EXPECT_EQ(gameplayWindow()._levelText->getText(), "LEVEL 2");
    EXPECT_EQ(report()["result"], "won") << "under the menu the next level has not started yet";
    EXPECT_TRUE(result.object().getComponentInChildren<engine::Button>(true)->interactable)
        << "the result button comes back for the next result";

    // And the next level starts with the next touch.
    tap({screen.x * 0.5f, screen.y * 0.4f});
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"level_start", "level_finish", "level_start"}));
    EXPECT_EQ(analytics()[2]["params"]["level_number"], 1);
    EXPECT_TRUE(report()["result"].is_null()) << "the level that started has not finished";

    // The debug lose button ends it as lost; the saved level stays.
    tapButton("DebugLoseLevel");
    EXPECT_TRUE(shown(Windows::Result));
    EXPECT_EQ(report()["result"], "lost");
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, LoopTest, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });
