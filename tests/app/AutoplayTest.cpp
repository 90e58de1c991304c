// The autoplay bot through the real game: every level of the shipped catalogue won by a player
// that only sees the run report and only touches the screen; and ./play's own autoplay runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "tests/app/ChildRun.h"
#include "tests/game/GameFixture.h"
#include "tests/platform/TempFolder.h"

namespace apptest {
namespace {

using ::testing::HasSubstr;

/// The scene names of the shipped catalogue, in its order (read from content/, so new levels are
/// covered as they land).
std::vector<std::string> catalogue() {
    const std::filesystem::path content(TARVEX_CONTENT_DIR);
    const auto levels = nlohmann::json::parse(tarvex_test::readFile(content / "data" / "Levels.json"));
    std::vector<std::string> names;
    for (const auto& entry : levels["_levels"]) {
        names.push_back(nlohmann::json::parse(tarvex_test::readFile(content / entry.get<std::string>()))["sceneName"]);
    }
    return names;
}

class AutoplayLevelTest : public tarvex_test::GameFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(AutoplayLevelTest, TheBotWinsTheLevelThroughTheScreen) {
    startGame(GetParam());
    tarvex_app::Autoplay bot(*session, 1);
    constexpr int kMaxFrames = 20000;  // over five minutes of play
    for (int i = 0; i < kMaxFrames && !bot.done(); ++i) {
        bot.beforeFrame();
        session->backend().step();
    }
    ASSERT_TRUE(bot.done()) << "the level never finished; " << session->report();
    const tarvex_app::Autoplay::LevelLine& line = bot.lines().front();
    EXPECT_EQ(line.name, GetParam());
    EXPECT_TRUE(line.won) << line.text();
    EXPECT_GT(line.health, 0.0f);
    EXPECT_GT(line.shots, 0) << "the enemies fell to the pistol";
    EXPECT_GT(line.seconds, 0.0);
    const nlohmann::json report = nlohmann::json::parse(session->report());
    EXPECT_EQ(report["result"], "won");
    for (const auto& enemy : report["enemies"]) EXPECT_FALSE(enemy["alive"]) << enemy.dump();
    EXPECT_EQ(report["player"]["health"], line.health) << "the line tells the health the screen shows";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AutoplayLevelTest, ::testing::ValuesIn(catalogue()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

/// "Level_1 won 13.5 s, 4 shots, 300 health left"
const std::regex kLine(R"((Level_\w+) (won|lost) [0-9]+\.[0-9] s, [0-9]+ shots, [0-9.]+ health left)");

std::vector<std::smatch> levelLines(const std::string& out) {
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kLine); it != std::sregex_iterator(); ++it) lines.push_back(*it);
    return lines;
}

TEST(AutoplayCommandLine, TwoLevelsPrintTwoLinesAndTheSavedLevelAdvances) {
    platformtest::TempFolder folder("autoplay");
    const auto data = folder.path() / "data";
    const ChildResult run = runGame({"--headless", "--autoplay", "--levels", "2", "--data-dir", data.string()}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = levelLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const std::vector<std::string> names = catalogue();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i][1], names[i]) << run.out;
        EXPECT_EQ(lines[i][2], "won") << run.out;
    }
    EXPECT_THAT(run.out, HasSubstr("saved level 2,")) << "two won levels moved the progress on by two";
}

TEST(AutoplayCommandLine, LevelsWithoutAutoplayIsAStartError) {
    platformtest::TempFolder folder("autoplay");
    const ChildResult run = runGame({"--headless", "--levels", "2", "--data-dir", (folder.path() / "data").string()}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--levels is the number of levels --autoplay plays"));
}

TEST(AutoplayCommandLine, AFirstRunWithoutADisplayOrFlagsPlaysTheFirstThreeLevelsAsADemo) {
    platformtest::TempFolder folder("autoplay");
    const ChildResult run = runGame({}, folder.path(),
                                    {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}, {"SDL_VIDEODRIVER", ""},
                                     {"XDG_DATA_HOME", folder.path().string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("the autoplay bot plays the first 3 levels as a demo"));
    const auto lines = levelLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    const std::vector<std::string> names = catalogue();
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i][1], names.at(i)) << run.out;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tarvex" / "store.json")) << "the demo kept to the user's data folder";
}

}  // namespace
}  // namespace apptest
