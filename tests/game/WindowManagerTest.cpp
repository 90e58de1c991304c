// The window manager's Show and Hide rules on three windows (Menu, Gameplay, Result).

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/ui/WindowManager.h"

using namespace Orbin::WindowsManager;

namespace {

// Fixture that keeps real windows in a live runtime and logs their show and hide events, so a test
// can check the recorded states and the order of events together. The manager is not built in
// SetUp, because each test first picks the states it starts from and may add windows.
class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tarvex::registerGameTypes();
        for (Windows kind : {Windows::Menu, Windows::Gameplay, Windows::Result}) addWindow(kind);
    }

    // Call it before manager(), which copies the window list into the new manager; a window added
    // later is unknown to that manager.
    WindowBase& addWindow(Windows kind) {
        auto& o = runtime.createObject(std::string(name(kind)) + "Window");
        auto& canvas = o.addComponent<engine::Canvas>();
        auto& w = o.addComponent<WindowBase>();
        w.windowCanvas = canvas;
        w.window = kind;
        w.onShow.subscribe(w, [this, &w] { calls.push_back("show " + std::string(name(w.window))); });
        w.onHide.subscribe(w, [this, &w] { calls.push_back("hide " + std::string(name(w.window))); });
        windows.push_back(&w);
        return w;
    }

    /// Creates the manager over the windows made so far, with the given recorded states.
    WindowManager& manager(WindowStates menu, WindowStates gameplay, WindowStates result) {
        // The states are overwritten on every call, so the same three windows can serve one
        // manager after another. Extra windows keep the state they already have.
        windows[0]->state = menu;
        windows[1]->state = gameplay;
        windows[2]->state = result;
        auto& o = runtime.createObject("Manager", nullptr);
        // Kept inactive while the list is filled, since otherwise the component would be created
        // with an empty list.
        o.setActive(false);
        auto& m = o.addComponent<WindowManager>();
        for (auto* w : windows) m._windows.emplace_back(w);
        o.setActive(true);  // creation reads _windows
        // Drops whatever creation raised, so calls holds just what the test itself causes.
        calls.clear();
        return m;
    }

    // Extras beyond the first three are left out; a test checks those directly.
    std::vector<WindowStates> states() const { return {windows[0]->state, windows[1]->state, windows[2]->state}; }

    engine::Runtime runtime;
    // Non-owning pointers to components in runtime. The indices 0 to 2 rely on the order in SetUp.
    std::vector<WindowBase*> windows;  ///< Menu, Gameplay, Result, then extras
    std::vector<std::string> calls;    ///< show/hide in the order they happened
};

constexpr auto E = WindowStates::enabled;
constexpr auto D = WindowStates::disabled;

}  // namespace

TEST_F(WindowManagerTest, ShowTable) {
    struct Case {
        const char* what;
        std::vector<WindowStates> before;
        Windows kind;
        bool additive;
        std::vector<WindowStates> after;
        std::vector<std::string> calls;
    };
    // Event order counts: in the first row Gameplay is hidden before Result is shown. In the
    // third, Menu starts enabled, so the sole event is Gameplay's hide.
    const Case cases[] = {
        {"result over gameplay, not additive", {D, E, D}, Windows::Result, false, {D, D, E}, {"hide Gameplay", "show Result"}},
        {"result additive leaves the rest", {D, E, D}, Windows::Result, true, {D, E, E}, {"show Result"}},
        {"already enabled: no second show, still hides others", {E, E, D}, Windows::Menu, false, {E, D, D}, {"hide Gameplay"}},
        {"menu additive over gameplay", {D, E, D}, Windows::Menu, true, {E, E, D}, {"show Menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowManager& m = manager(c.before[0], c.before[1], c.before[2]);
        m.Show(c.kind, c.additive);
        EXPECT_EQ(states(), c.after);
        EXPECT_EQ(calls, c.calls);
        runtime.destroy(m.object());
        // The frame completes the destruction, so the next case's manager is not turned away as a
        // second instance.
        runtime.frame(0.0f);
    }
}

TEST_F(WindowManagerTest, HideOnlyTouchesEnabledWindowsOfTheKind) {
    WindowManager& m = manager(E, E, D);
    m.Hide(Windows::Result);
    EXPECT_TRUE(calls.empty());
    m.Hide(Windows::Menu);
    EXPECT_EQ(states(), (std::vector<WindowStates>{D, E, D}));
    EXPECT_EQ(calls, std::vector<std::string>{"hide Menu"});
    EXPECT_FALSE(windows[0]->windowCanvas->isEnabled());
}

TEST_F(WindowManagerTest, AWindowThatHidItselfStaysEnabledUntilTheManagerHidesIt) {
    WindowManager& m = manager(E, D, D);
    // Hiding the window directly leaves its recorded state enabled, and that state is what Show
    // goes by.
    windows[0]->Hide();
    calls.clear();
    m.Show(Windows::Menu, true);
    EXPECT_TRUE(calls.empty()) << "recorded as enabled, so Show is ignored";
    m.Show(Windows::Gameplay, false);  // hides the menu through the manager
    m.Show(Windows::Menu, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide Menu", "show Gameplay", "show Menu"}));
}

TEST_F(WindowManagerTest, DuplicateKindsAreLoggedAndBothFollowShowAndHide) {
    WindowBase& second = addWindow(Windows::Menu);
    // Capturing starts before manager(), because the duplicate is reported during creation.
    engine::log::Capture log;
    WindowManager& m = manager(D, D, D);
    EXPECT_TRUE(log.contains("Duplicate windows: Menu", engine::log::Level::error));
    m.Show(Windows::Menu, true);
    EXPECT_EQ(second.state, E);
    EXPECT_EQ(windows[0]->state, E);
    // Lookup by kind gives the first window listed.
    EXPECT_EQ(&m[Windows::Menu], windows[0]);
}

TEST_F(WindowManagerTest, StartStepAppliesTheEditorStateAndAMissingCanvasIsLogged) {
    manager(D, E, D);
    // The recorded states reach the canvases in this frame's start step.
    runtime.frame(1.0f / 60);
    EXPECT_FALSE(windows[0]->windowCanvas->isEnabled());
    EXPECT_TRUE(windows[1]->windowCanvas->isEnabled());

    auto& o = runtime.createObject("NoCanvas");
    o.addComponent<WindowBase>().state = E;
    engine::log::Capture log;
    runtime.frame(1.0f / 60);
    EXPECT_TRUE(log.contains("NoCanvas (WindowBase) started(): field \"windowCanvas\" is missing", engine::log::Level::error));
}
