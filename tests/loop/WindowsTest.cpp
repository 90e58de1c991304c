// The windows' rules on the shipped main scene, through the real UI: the menu hears one touch
// (wherever it lands, the buttons it covers included), the result shows the outcome it was
// given, the result button starts one load, the level label, the cameras, what a missing
// reference costs, and where the screen's touches go.

#include "tests/loop/LoopFixture.h"

#include "engine/core/Log.h"
#include "src/game/PlayerStatistics.h"
#include "src/input/CrossPlatformInputManager.h"
#include "src/input/InputManager.h"
#include "src/input/JoystickBaseController.h"
#include "src/visual/CameraManager.h"

using looptest::LoopFixture;
using looptest::Windows;
using looptest::WindowStates;
using T = engine::PointerEvent::Type;

namespace {

// Plays the headless game from the menu onward with taps and checks what the windows, cameras,
// saved level and analytics show afterwards. Many tests walk a table of cases, and each case is a
// whole run: edit the scene or write the save if needed, start the game, tap, check, then call
// nextCase(). That order matters, because scene edits and saves have to be on disk before the game
// starts. Frames advance only when a helper runs them, so a check sees the state left by the last
// tap or wait.
class WindowsTest : public LoopFixture {
protected:
    /// From the menu to the result of the first level, ended by one of the debug buttons.
    void playToResult(const std::string& debugButton) {
        startToMenu();
        // The menu covers the debug buttons and takes the first touch, so this tap must come
        // before the one on the button.
        tap(kAway);
        tapButton(debugButton);
        ASSERT_TRUE(shown(Windows::Result));
    }

    static bool allPlaying(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
        for (const auto& s : systems) {
            if (!s || !s->isPlaying()) return false;
        }
        // An empty list counts as not playing, so a window that lost its whole particle list
        // cannot pass. A null entry fails too, whereas nonePlaying() skips nulls and accepts an
        // empty list.
        return !systems.empty();
    }
    static bool nonePlaying(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
        for (const auto& s : systems) {
            // A stopped system can still have live particles on the screen, so the count has to be
            // zero as well.
            if (s && (s->isPlaying() || s->particleCount() > 0)) return false;
        }
        return true;
    }

    /// Ends this run and starts the next case of a table afresh (new data, shipped content).
    void nextCase() {
        // The test framework calls TearDown() once more after the last case, so it has to cope
        // with a run that was never started.
        TearDown();
        dataDir = tarvex_test::freshFolder("data");
        // An empty path makes editMainScene() copy the shipped content again; otherwise the next
        // case would start from this case's edited scene.
        contentCopy.clear();
    }

    const engine::Vec2 kAway{640, 300};  ///< on the 1280×720 screen, away from every button
};

}  // namespace

TEST_F(WindowsTest, TheMenuHearsOnlyTheFirstTouchAndOnlyWhenHideByTapIsOn) {
    // What two touches in a row lead to. Level numbers passed to LevelStarted count from 0, so one
    // start gives {0}.
    struct Case {
        bool hideByTap;
        std::vector<int> started;  ///< LevelStarted after two touches
        bool menuShown;
    };
    for (const Case& c : {Case{true, {0}, false}, Case{false, {}, true}}) {
        SCOPED_TRACE(c.hideByTap);
        // The shipped scene has the flag on, so just the second case needs an edit.
        if (!c.hideByTap) editMainScene(R"("_hideByTap": true)", R"("_hideByTap": false)");
        startToMenu();
        std::vector<int> started;
        GameManager::LevelStarted.subscribe(*GameManager::Instance(), [&](int level) { started.push_back(level); });
        tap(kAway);
        // If the menu still listened after the first touch, this one would make the list {0, 0}.
        tap(kAway);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(shown(Windows::Menu), c.menuShown);
        EXPECT_EQ(state(Windows::Menu), WindowStates::enabled);
        // Starting a level records one event and nothing else has happened yet: one event in the
        // first case, none in the second.
        EXPECT_EQ(analytics().size(), c.started.size());
        nextCase();
    }
}

TEST_F(WindowsTest, TheMenuTakesTheFirstTouchEvenOnTheButtonsItCovers) {
    startToMenu();
    std::vector<int> started;
    GameManager::LevelStarted.subscribe(*GameManager::Instance(), [&](int level) { started.push_back(level); });
    int relayedDowns = 0;
    auto& input = *Orbin::InputSystem::InputManager::Instance();
    // Counts the presses the input manager passes on, to show that the menu's tap is not swallowed
    // on its way to the game.
    input[Orbin::InputSystem::PointerEventTriggerType::PointerDown].callback.subscribe(
        input, [&](engine::PointerEventData&) { ++relayedDowns; });

    // Under the menu the debug buttons are listed, but no press would reach them.
    const nlohmann::json win = button("DebugWinLevel");
    // button() gives null for a name that is not listed, so this comes before its fields are read.
    ASSERT_FALSE(win.is_null()) << report()["buttons"].dump();
    EXPECT_FALSE(win["reachable"].get<bool>());
    EXPECT_FALSE(win["interactable"].get<bool>());

    // A tap on the WIN button's rectangle is the menu's tap: the level starts and does not end.
    tap(centreOf(win));
    EXPECT_FALSE(shown(Windows::Menu));
    EXPECT_EQ(started, std::vector<int>{0});
    EXPECT_EQ(relayedDowns, 1) << "the touch still reaches the input manager's pointer-down";
    EXPECT_EQ(analyticsNames(), std::vector<std::string>{"level_start"});
    EXPECT_FALSE(shown(Windows::Result));
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 0);

    // With the menu gone the button is reachable, and the next tap on it wins.
    EXPECT_TRUE(button("DebugWinLevel")["interactable"].get<bool>());
    // This lands on the same rectangle as the earlier tap; the menu being gone is what makes it
    // count as a press.
    tapButton("DebugWinLevel");
    EXPECT_TRUE(shown(Windows::Result));
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
}

TEST_F(WindowsTest, TheResultShowsTheOutcomeItsHolderAndItsParticles) {
    // One way of ending the level and what should follow. The first level is saved as 0, so a win
    // leaves 1 and a loss leaves 0.
    struct Case {
        const char* button;
        bool won;
        int savedAfter;
        const char* reported;
    };
    for (const Case c : {Case{"DebugWinLevel", true, 1, "Won"}, Case{"DebugLoseLevel", false, 0, "Lost"}}) {
        SCOPED_TRACE(c.button);
        playToResult(c.button);
        // Gives the particle systems a few frames of updates before their state is judged.
        session->backend().runFrames(3);
        Window_Result& result = resultWindow();
        EXPECT_EQ(GameManager::Instance()->Won(), c.won);
        EXPECT_EQ(result._winHolder->activeInHierarchy(), c.won);
        EXPECT_EQ(result._loseHolder->activeInHierarchy(), !c.won);
        EXPECT_TRUE(allPlaying(c.won ? result.winParticles : result.loseParticles));
        EXPECT_TRUE(nonePlaying(c.won ? result.loseParticles : result.winParticles));
        // The same text is expected for both outcomes: the score line does not tell a win from a
        // loss, the holders and particles do.
        EXPECT_EQ(result._scoreTextHolder->getText(), "score 1");
        EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), c.savedAfter);
        // The start and the finish, in that order; the size is asserted first because the next
        // line reads entry 1.
        ASSERT_EQ(analytics().size(), 2u);
        EXPECT_EQ(analytics()[1]["params"]["result"], c.reported);
        nextCase();
    }
}

TEST_F(WindowsTest, HideGameplayTurnsTheGameplayCameraOffExactlyWhileTheResultIsShown) {
    struct Case {
        bool hideGameplay;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.hideGameplay);
        if (c.hideGameplay) editMainScene(R"("hideGameplay": false)", R"("hideGameplay": true)");
        startToMenu();
        auto& cameras = *Orbin::CameraSystem::CameraManager::Instance();
        // With hideGameplay the result camera draws on its own from the start.
        EXPECT_EQ(cameras.GameplayCameraData()->cameraStack.empty(), c.hideGameplay);
        // Camera type and stack change together: an Overlay result camera goes with a filled
        // gameplay stack, a Base one with an empty stack.
        EXPECT_EQ(cameras.ResultCameraData()->renderType,
                  c.hideGameplay ? engine::CameraRenderType::Base : engine::CameraRenderType::Overlay);
        EXPECT_FALSE(cameras.ResultCamera()->isEnabled());

        tap(kAway);
        tapButton("DebugWinLevel");
        EXPECT_TRUE(cameras.ResultCamera()->isEnabled());
        // Without hideGameplay both cameras are on during the result; with it the result camera is
        // on alone.
        EXPECT_EQ(cameras.GameplayCamera()->isEnabled(), !c.hideGameplay);

        tapButton("ResultButton");
        // The result window hides some frames after the click, once the next level is loading, so
        // the cameras are checked after that wait.
        ASSERT_TRUE(runUntil([&] { return !shown(Windows::Result); }));
        EXPECT_FALSE(cameras.ResultCamera()->isEnabled());
        EXPECT_TRUE(cameras.GameplayCamera()->isEnabled());
        nextCase();
    }
}

TEST_F(WindowsTest, ADoublePressOfTheResultButtonStartsOneLoad) {
    // One way of pressing twice. The presses are built by a function because the button's place is
    // known only once the result is up.
    struct Case {
        const char* what;
        bool coverTakesTouches;  ///< the loading screen swallows what comes after the first click
        std::vector<engine::TimedPointerEvent> (*presses)(const engine::Vec2&);
    };
    const Case cases[] = {
        {"one finger twice in a frame", true,
         [](const engine::Vec2& p) {
             // Four events at half a frame's time all arrive in the same frame, so the second
             // press comes before any later frame could change the button.
             return std::vector<engine::TimedPointerEvent>{at(0.5 / 60, T::down, p), at(0.5 / 60, T::up, p),
                                                           at(0.5 / 60, T::down, p), at(0.5 / 60, T::up, p)};
         }},
        {"one finger twice in a frame, cover lets touches through", false,
         [](const engine::Vec2& p) {
             return std::vector<engine::TimedPointerEvent>{at(0.5 / 60, T::down, p), at(0.5 / 60, T::up, p),
                                                           at(0.5 / 60, T::down, p), at(0.5 / 60, T::up, p)};
         }},
        {"two fingers together, cover lets touches through", false,
         [](const engine::Vec2& p) {
             // Both fingers are down before either is lifted, so two presses are already held when
             // the first release clicks.
             return std::vector<engine::TimedPointerEvent>{at(0.5 / 60, T::down, p, 1), at(0.5 / 60, T::down, p, 2),
                                                           at(1.5 / 60, T::up, p, 1), at(1.5 / 60, T::up, p, 2)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playToResult("DebugWinLevel");
        if (!c.coverTakesTouches) {
            std::vector<engine::Graphic*> cover;
            // The true also collects graphics on inactive objects, which matters if the loading
            // screen is not up yet.
            session->runtime().findObject("Game/LoadingScreen")->getComponentsInChildren(cover, true);
            // Touches now pass through the cover, so the button itself has to refuse the second
            // press.
            for (auto* g : cover) g->raycastTarget = false;
        }
        // Found while the window is up and kept by reference, since it is looked at again after
        // the window has hidden.
        engine::Button& continueButton = *resultWindow().object().getComponentInChildren<engine::Button>();
        int clicks = 0;
        int loads = 0;
        continueButton.onClick.subscribe(continueButton, [&] { ++clicks; });
        // Clicks and loads are counted apart, so a failure shows whether the button fired twice or
        // one click loaded twice.
        LevelBuilder::Instance()->onLevelLoad.subscribe(*LevelBuilder::Instance(), [&] { ++loads; });

        // play() runs three frames for the one-finger cases (ceil(0.5) + 2) and four for the two
        // fingers (ceil(1.5) + 2). The five frames after it let the load finish and the windows
        // swap.
        play(c.presses(centreOf(button("ResultButton"))));
        session->backend().runFrames(5);
        EXPECT_EQ(clicks, 1) << "the second press meets a button that is not interactable";
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(activeScene(), "Level_2");
        EXPECT_FALSE(shown(Windows::Result));
        EXPECT_TRUE(continueButton.interactable) << "interactable again once the result window hid";
        nextCase();
    }
}

TEST_F(WindowsTest, TheGameplayWindowShowsTheSavedLevelPlusOne) {
    struct Case {
        int saved;
        const char* label;
    };
    for (const Case c : {Case{0, "LEVEL 1"}, Case{9, "LEVEL 10"}}) {
        SCOPED_TRACE(c.saved);
        // The save holds the player data as JSON inside a JSON string, hence the escaped quotes:
        // for 9 the file reads {"PlayerData":"{\"level\":9}"}. The temporary stream closes at the
        // end of this statement, so the file is complete before the game starts.
        std::ofstream(storeFile()) << R"({"PlayerData":"{\"level\":)" << c.saved << R"(}"})";
        startToMenu();
        EXPECT_EQ(gameplayWindow()._levelText->getText(), c.label);
        nextCase();
    }
}

TEST_F(WindowsTest, AGameplayWindowLeftUpUnderAResultKeepsTheOldNumber) {
    // With this flag the gameplay window is not hidden for the result, so it is not shown anew for
    // the next level either.
    editMainScene(R"("_showResultOverGamePlay": false)", R"("_showResultOverGamePlay": true)");
    startToMenu();
    tap(kAway);
    tapButton("DebugWinLevel");
    EXPECT_TRUE(shown(Windows::Gameplay)) << "the result came up over it";
    tapButton("ResultButton");
    // Waits for the result to go as well as for the level to load; checked any earlier, the old
    // label would prove nothing.
    ASSERT_TRUE(runUntil([&] { return activeScene() == "Level_2" && !shown(Windows::Result); }));
    // The saved level has moved on, so a label written again now would read LEVEL 2.
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
    EXPECT_EQ(gameplayWindow()._levelText->getText(), "LEVEL 1") << "written only when the window is shown";
}

TEST_F(WindowsTest, AMissingReferenceIsLoggedWithItsWindowAndFieldAndTheRestGoesOn) {
    // One reference removed from the scene. The text in from must match the scene file exactly,
    // ids included, or editMainScene() fails the test; logged is the part of the error that names
    // the object, its type, the call and the field, with an index for a list.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* logged;
    };
    const Case cases[] = {
        {"no level label", R"("_levelText": 42)", R"("_levelText": null)",
         R"(GameplayWindow (Window_Gameplay) Show(): field "_levelText")"},
        {"no score label", R"("_scoreTextHolder": 54)", R"("_scoreTextHolder": null)",
         R"(ResultWindow (Window_Result) Show(): field "_scoreTextHolder")"},
        {"a hole in the win particles", R"("winParticles": [23, 24, 25])", R"("winParticles": [23, null, 25])",
         R"(ResultWindow (Window_Result) Show(): field "winParticles"[1])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editMainScene(c.from, c.to);
        // Has to exist before the game runs, since the error is logged while the result window is
        // being shown. Being local to the loop, it holds this case's messages only.
        engine::log::Capture log;
        playToResult("DebugWinLevel");
        EXPECT_TRUE(log.contains(c.logged, engine::log::Level::error)) << c.logged;
        // The debug buttons answered, the win was saved, and the result shows what it can.
        EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
        EXPECT_TRUE(resultWindow()._winHolder->activeInHierarchy());
        // Entry 1 is skipped because the last case sets it to null. Entry 2 playing shows that the
        // loop over the particles went on past the hole.
        EXPECT_TRUE(resultWindow().winParticles[0]->isPlaying());
        EXPECT_TRUE(resultWindow().winParticles[2]->isPlaying());
        nextCase();
    }
}

TEST_F(WindowsTest, TouchesAwayFromTheButtonsSteerWithTheFloatingJoystickAndButtonsKeepTheirOwn) {
    using Orbin::InputSystem::CrossPlatformInputManager;
    startToMenu();
    // Hides the menu first, so that the touches below reach the joystick.
    tap(kAway);
    auto& input = *Orbin::InputSystem::InputManager::Instance();
    Orbin::InputSystem::TouchPad& pad = *input.MainTouchPad();
    auto* ring = session->runtime().findObject("Game/Input/JoystickBase");
    ASSERT_NE(ring, nullptr);
    auto& base = *ring->getComponent<Pellmar::Runtime::InterfaceSystem::JoystickBaseController>();
    const float radius = base.Radius();
    // The ring is 300 canvas units high; the canvas is scaled for 1280×720.
    EXPECT_NEAR(radius, 150.0f * (2.0f / 3.0f), 0.5f);

    // A finger down anywhere brings the ring up under it; half the radius to the right steers a quarter.
    const engine::Vec2 press{400, 300};
    // No release is sent, so the finger is still held during the checks below. With a radius of
    // 100 it moves 50 pixels, and the axis reads 0.25 rather than 0.5: the response is not linear.
    play({at(0.5 / 60, T::down, press), at(1.5 / 60, T::move, press + engine::Vec2{radius / 2, 0})});
    EXPECT_TRUE(pad.IsDragging());
    EXPECT_NEAR(base.Position().x, press.x, 0.5f);
    EXPECT_NEAR(base.Position().y, press.y, 0.5f);
    EXPECT_EQ(ring->getComponent<engine::CanvasRenderer>()->getAlpha(), 1.0f);
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Horizontal"), 0.25f, 1e-3f);
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Vertical"), 0.0f, 1e-6f);
    // Lifted where it last was, so the axis falls to zero because of the release and not because
    // the finger moved back.
    play({at(0.5 / 60, T::up, press + engine::Vec2{radius / 2, 0})});
    EXPECT_FALSE(pad.IsDragging());
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
    // The ring is made invisible through its renderer's alpha.
    EXPECT_EQ(ring->getComponent<engine::CanvasRenderer>()->getAlpha(), 0.0f);

    // A press on a debug button is the button's alone: no pointer-down reaches the game.
    int relayed = 0;
    // Subscribed after the joystick part, so the counter starts clear of those presses.
    input[Orbin::InputSystem::PointerEventTriggerType::PointerDown].callback.subscribe(
        *GameManager::Instance(), [&](engine::PointerEventData&) { ++relayed; });
    const engine::Vec2 lose = centreOf(button("DebugLoseLevel"));
    // Press and release are played apart, so the pad can be checked while the finger is still down
    // on the button.
    play({at(0.5 / 60, T::down, lose)});
    EXPECT_EQ(relayed, 0);
    EXPECT_FALSE(pad.IsDragging());
    // The release on the same spot completes the click, which ends the level as lost.
    play({at(0.5 / 60, T::up, lose)});
    EXPECT_TRUE(shown(Windows::Result));
    EXPECT_FALSE(GameManager::Instance()->Won());
}
