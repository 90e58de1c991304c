// The autoplay bot through the real game: every level of the shipped catalogue won by a player
// that only sees the run report and only touches the screen, each from a fresh start and all in
// one run; a recorded bot level replayed without the bot; and ./play's own autoplay runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "tests/app/ChildRun.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ScratchFolder.h"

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

class AutoplayRunTest : public tarvex_test::GameFixture {};

TEST_F(AutoplayRunTest, OneRunWinsEveryShippedLevelInARow) {
    // Each level starts at whatever moment the one before left off (time scale, the bot's own
    // clocks, the frame the result button was pressed on), which is what a fresh start per
    // level cannot show.
    startGame();
    const std::vector<std::string> names = catalogue();
    tarvex_app::Autoplay bot(*session, static_cast<int>(names.size()));
    constexpr int kMaxFramesPerLevel = 20000;  // over five minutes of play
    for (int i = 0; i < kMaxFramesPerLevel * static_cast<int>(names.size()) && !bot.done(); ++i) {
        bot.beforeFrame();
        session->backend().step();
    }
    std::vector<std::string> lines;
    for (const auto& line : bot.lines()) lines.push_back(line.text());
    ASSERT_TRUE(bot.done()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(bot.lines()[i].name, names[i]) << ::testing::PrintToString(lines);
        EXPECT_TRUE(bot.lines()[i].won) << bot.lines()[i].text();
    }
}

/// "Level_1 won 13.5 s, 4 shots, 300 health left"
const std::regex kLine(R"((Level_\w+) (won|lost) [0-9]+\.[0-9] s, [0-9]+ shots, [0-9.]+ health left)");

std::vector<std::smatch> levelLines(const std::string& out) {
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kLine); it != std::sregex_iterator(); ++it) lines.push_back(*it);
    return lines;
}

TEST(AutoplayCommandLine, TwoLevelsPrintTwoLinesAndTheSavedLevelAdvances) {
    testsupport::ScratchFolder folder("autoplay");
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

TEST(AutoplayCommandLine, ARecordedBotLevelReplaysToTheSameStateAndResult) {
    testsupport::ScratchFolder folder("autoplay");
    const auto dir = [&](const char* name) { return (folder.path() / name).string(); };
    const ChildResult recorded = runGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dir("data1"), "--record",
                                          dir("bot.ndjson"), "--report", dir("recorded.json")},
                                         folder.path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto first = nlohmann::json::parse(slurp(folder.path() / "recorded.json"));
    ASSERT_EQ(first["result"], "won") << recorded.out;
    // The replay has no bot: only the recorded pointer events, over as many frames.
    const ChildResult replayed = runGame({"--headless", "--frames", std::to_string(first["frames"].get<std::int64_t>()), "--data-dir",
                                          dir("data2"), "--input", dir("bot.ndjson"), "--report", dir("replayed.json")},
                                         folder.path());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const auto second = nlohmann::json::parse(slurp(folder.path() / "replayed.json"));
    EXPECT_EQ(second["result"], "won");
    EXPECT_EQ(second["shots"], first["shots"]);
    EXPECT_EQ(second["savedLevel"], first["savedLevel"]);
    EXPECT_EQ(second["stateHash"], first["stateHash"]);
}

TEST(AutoplayCommandLine, MemoryAddsTheResidentSetToEachLine) {
    testsupport::ScratchFolder folder("autoplay");
    const ChildResult run = runGame({"--headless", "--autoplay", "--levels", "1", "--memory", "--data-dir", (folder.path() / "data").string()},
                                    folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::smatch bytes;
    ASSERT_TRUE(std::regex_search(run.out, bytes, std::regex(R"(health left, ([0-9]+) bytes resident)"))) << run.out;
    // A whole game in memory: tens of megabytes, not a few pages nor a wrong unit.
    EXPECT_GT(std::stoll(bytes[1]), 10ll << 20);
    EXPECT_LT(std::stoll(bytes[1]), 4ll << 30);
}

TEST(AutoplayCommandLine, LevelsOrMemoryWithoutAutoplayIsAStartError) {
    testsupport::ScratchFolder folder("autoplay");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--levels", "2"}, "--levels is the number of levels --autoplay plays"},
        {{"--memory"}, "--memory adds the resident memory to the lines --autoplay prints"},
    };
    for (const auto& [flags, message] : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", (folder.path() / "data").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        const ChildResult run = runGame(args, folder.path());
        EXPECT_EQ(run.exitCode, 2) << flags.front();
        EXPECT_THAT(run.err, HasSubstr(message));
    }
}

TEST(AutoplayCommandLine, AFirstRunWithoutADisplayOrFlagsPlaysTheFirstThreeLevelsAsADemo) {
    testsupport::ScratchFolder folder("autoplay");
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
