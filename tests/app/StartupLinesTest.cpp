// What a window run says about its start, which bench/cold-start.sh reads: one line as the first
// frame that drew the menu is shown, and one line per scene load as its first frame is shown,
// in the order they happen; a headless run says neither.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/ChildRun.h"
#include "tests/support/ScratchFolder.h"

namespace apptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(StartupLines, AWindowRunSaysWhenTheMenuIsUpAndWhenEachLoadIsSeen) {
    testsupport::ScratchFolder folder("startup");
    // SDL's offscreen driver, asked for by name, is a window to the game (drawn, never shown).
    const ChildResult run = runGame({"--frames", "8", "--mute", "--data-dir", (folder.path() / "data").string()}, folder.path(),
                                    {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (run.err.find("no window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << run.err;

    // The entry scene's frame, the frame that loads the main scene, the main scene's first, then
    // the game manager's set-up shows the menu (and asks for the level under it).
    const std::regex menu(R"(\[info\] startup: menu interactive [0-9.]+ ms after main\(\), [0-9.]+ ms after the process started, )"
                          R"(at monotonic [0-9.]+ s, frame 4 \(session [0-9.]+ ms, window [0-9.]+ ms, audio [0-9.]+ ms, )"
                          R"(entry scene [0-9.]+ ms, first frame [0-9.]+ ms, frames to the menu [0-9.]+ ms\))");
    EXPECT_TRUE(std::regex_search(run.err, menu)) << run.err;
    EXPECT_EQ(count(run.err, "startup: menu interactive"), 1u);
    const std::regex load(R"(\[info\] load: (\w+) first frame [0-9.]+ ms after the request \(built [0-9.]+ ms after it\))");
    std::vector<std::string> loads;
    for (auto it = std::sregex_iterator(run.err.begin(), run.err.end(), load); it != std::sregex_iterator(); ++it) {
        loads.push_back((*it)[1]);
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"Main", "Level_1"}));
    const auto mainLoad = run.err.find("load: Main"), menuLine = run.err.find("startup: menu"), levelLoad = run.err.find("load: Level_1");
    EXPECT_LT(mainLoad, menuLine);
    EXPECT_LT(menuLine, levelLoad) << "the level is built after the menu's frame is shown, and seen a frame later";
}

TEST(StartupLines, AHeadlessRunSaysNeither) {
    testsupport::ScratchFolder folder("startup");
    const ChildResult run = runGame({"--headless", "--frames", "8", "--data-dir", (folder.path() / "data").string()}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("startup:")));
    EXPECT_THAT(run.err, Not(HasSubstr("load:")));
}

}  // namespace
}  // namespace apptest
