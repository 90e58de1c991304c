// The game's command line as a user meets it, through the built binary: bad --input scripts and
// --report and --record targets stop it before the run with a message naming the file (and the
// line); a recorded run replays to the same state hash; a run ends with one closing line;
// --scene with a level plays it through the main scene; --debug alone shows the gameplay
// window's WIN and LOSE buttons; without a display the only complaint
// is the game's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameOptions.h"
#include "tests/app/ChildRun.h"
#include "tests/support/ScratchFolder.h"

namespace apptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// Replaces every "{dir}" with the test's folder.
std::string inFolder(std::string text, const std::filesystem::path& folder) {
    // The search starts again from the front after each replacement, and 5 is the length of
    // "{dir}". The loop ends only because the folder's path does not itself hold "{dir}"; a path
    // that did would be found again forever.
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) text.replace(at, 5, folder.string());
    return text;
}

// One command line that must be refused. Script, arguments and message may all be written before
// the folder exists, since "{dir}" in the arguments and the message is filled in when the test
// runs; the script text is written out as it stands.
struct StartError {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    std::string script;               ///< written to {dir}/script.ndjson when not empty
    std::vector<std::string> args;    ///< "{dir}" stands for the test's folder
    std::string message;              ///< on stderr

    // GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter,
    // so a failure shows the case's name instead of a dump of its fields.
    friend void PrintTo(const StartError& e, std::ostream* os) { *os << e.name; }
};

class StartErrors : public ::testing::TestWithParam<StartError> {};

// Runs one row of the table through the built game. Exit code and message show that it was refused
// for the right reason; the empty stdout and the absent data folder show that it was refused
// before a run began.
TEST_P(StartErrors, StopBeforeTheRunWithExitCodeTwoAndSayWhy) {
    testsupport::ScratchFolder folder("cli");
    const StartError& c = GetParam();
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before the child opens it.
    if (!c.script.empty()) std::ofstream(folder.path() / "script.ndjson") << c.script;
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(inFolder(a, folder.path()));
    // The shared flags follow the case's own. The five frames bound the child: should a bad
    // command line be accepted, it plays briefly and fails the checks below instead of running on.
    for (const char* a : {"--headless", "--frames", "5", "--data-dir"}) args.push_back(a);
    args.push_back((folder.path() / "data").string());

    const ChildResult run = runGame(args, folder.path());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Only a substring is looked for, so a row may leave out the "tarvex: " prefix and start at
    // the file and line that matter to it.
    EXPECT_THAT(run.err, HasSubstr(inFolder(c.message, folder.path())));
    EXPECT_EQ(run.out, "") << "no run, so no closing line";
    // The test names this folder but does not create it, so its existence would mean that the
    // child had got as far as making it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data")) << "nothing was saved";
}

// A valid line without a newline at its end; rows add their own. Put first, it moves the bad line
// to number 2, which proves that the message counts lines, and it sets 0.5 s as the time a later
// line must not fall below.
const std::string kTap = R"({"t": 0.5, "type": "down", "id": 1, "x": 10, "y": 20})";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartErrors,
    ::testing::Values(
        StartError{"inputIsAFolder", "", {"--input", "{dir}"}, "tarvex: --input {dir}: is a directory, not a pointer script"},
        StartError{"inputIsMissing", "", {"--input", "{dir}/none.ndjson"}, "tarvex: --input {dir}/none.ndjson: cannot be read"},
        StartError{"lineIsNotJson", kTap + "\n{\"t\": 1,\n", {"--input", "{dir}/script.ndjson"},
                   "{dir}/script.ndjson:2: not a JSON object"},
        StartError{"lineIsAnArray", "[1, 2]\n", {"--input", "{dir}/script.ndjson"}, "{dir}/script.ndjson:1: not a JSON object"},
        StartError{"timeOutOfRange", R"({"t": 1e400, "type": "down", "id": 1, "x": 10, "y": 20})", {"--input", "{dir}/script.ndjson"},
                   "{dir}/script.ndjson:1: a number is out of range"},
        StartError{"coordinateNotFinite", kTap + "\n" + R"({"t": 1, "type": "up", "id": 1, "x": -1e999, "y": 20})",
                   {"--input", "{dir}/script.ndjson"}, "{dir}/script.ndjson:2: a number is out of range"},
        StartError{"coordinateNotANumber", R"({"t": 1, "type": "up", "id": 1, "x": "left", "y": 20})",
                   {"--input", "{dir}/script.ndjson"}, "{dir}/script.ndjson:1: \"x\" must be a number"},
        StartError{"idNegative", R"({"t": 1, "type": "down", "id": -1, "x": 10, "y": 20})", {"--input", "{dir}/script.ndjson"},
                   "{dir}/script.ndjson:1: \"id\" must be a whole number from 0"},
        StartError{"idFraction", R"({"t": 1, "type": "down", "id": 1.5, "x": 10, "y": 20})", {"--input", "{dir}/script.ndjson"},
                   "{dir}/script.ndjson:1: \"id\" must be a whole number from 0"},
        StartError{"idTooBig", R"({"t": 1, "type": "down", "id": 4294967296, "x": 10, "y": 20})",
                   {"--input", "{dir}/script.ndjson"}, "{dir}/script.ndjson:1: \"id\" must be a whole number from 0"},
        StartError{"timeGoesBack", kTap + "\n\n" + R"({"t": 0.25, "type": "up", "id": 1, "x": 10, "y": 20})",
                   {"--input", "{dir}/script.ndjson"}, "{dir}/script.ndjson:3: \"t\" goes back in time (0.25 s after 0.5 s)"},
        StartError{"reportIsAFolder", "", {"--report", "{dir}"}, "tarvex: --report {dir}: is a directory, not a file"},
        StartError{"reportFolderMissing", "", {"--report", "{dir}/no/such/report.json"},
                   "tarvex: --report {dir}/no/such/report.json: cannot be written (No such file or directory)"},
        StartError{"recordIsAFolder", "", {"--record", "{dir}"}, "tarvex: --record {dir}: is a directory, not a file"},
        StartError{"recordFolderMissing", "", {"--record", "{dir}/no/such/run.ndjson"},
                   "tarvex: --record {dir}/no/such/run.ndjson: cannot be written (No such file or directory)"},
        StartError{"recordOverTheReport", "", {"--record", "{dir}/run.json", "--report", "{dir}/./run.json"},
                   "tarvex: --record and --report name the same file"},
        StartError{"vibrationNeitherOnNorOff", "", {"--vibration", "maybe"}, "tarvex: --vibration needs on or off, not \"maybe\""}),
    [](const ::testing::TestParamInfo<StartError>& info) { return info.param.name; });

TEST(CommandLine, AHeadlessRunEndsWithOneClosingLine) {
    testsupport::ScratchFolder folder("cli");
    const auto data = folder.path() / "data";
    const ChildResult run = runGame({"--headless", "--frames", "30", "--data-dir", data.string()}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The folder's path goes into the pattern as literal text, so each regex metacharacter in it
    // gets a backslash: "a.b" becomes "a\.b". Without this a dot would match any character, and a
    // plus or a bracket would change the pattern.
    const std::regex line("tarvex: 30 frames, [0-9.]+ s of scaled time, active scene Level_1, saved level 0, data in " +
                          std::regex_replace(data.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\n");
    // The match must cover the whole of stdout, so a second line or any text before the closing
    // line fails it too.
    EXPECT_TRUE(std::regex_match(run.out, line)) << run.out;
    EXPECT_TRUE(std::filesystem::exists(data / "store.json")) << "the data went where the line says";
}

TEST(CommandLine, ALevelNamedWithSceneIsPlayedThroughTheMainSceneAndOtherScenesOpenAsThemselves) {
    struct Case {
        const char* scene;
        const char* active;     ///< the report's activeScene
        bool level;             ///< a level controller registered, under the menu
    };
    for (const Case c : {Case{"Level_2", "Level_2", true}, Case{"Props", "Props", false}}) {
        SCOPED_TRACE(c.scene);
        // Made inside the loop, so each case starts with an empty data folder and the saved level
        // of 0 checked below cannot come from the case before.
        testsupport::ScratchFolder folder("cli");
        const auto report = folder.path() / "report.json";
        const ChildResult run = runGame({"--headless", "--scene", c.scene, "--frames", "60", "--data-dir",
                                         (folder.path() / "data").string(), "--report", report.string()},
                                        folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The exit code alone is not enough here: errors that are only logged must be absent as
        // well.
        EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
        const auto r = nlohmann::json::parse(slurp(report));
        EXPECT_EQ(r["activeScene"], c.active);
        EXPECT_EQ(r["savedLevel"], 0) << "trying a level leaves the saved progress alone";
        if (c.level) {
            EXPECT_EQ(r["level"]["scene"], c.scene);
            EXPECT_EQ(r["level"]["characterRegistered"], true);
            EXPECT_EQ(r["windows"]["Menu"], "enabled") << "the menu waits for a touch, as for any level";
        } else {
            // The key must be in the report with the value null, not left out: r is const, and the
            // library's const operator[] requires the key to exist.
            EXPECT_TRUE(r["level"].is_null());
        }
    }
}

// Calls the parser in this process, with no child, so it covers only how the flags are read; the
// next test covers what the flag does to the game.
TEST(CommandLine, DebugIsOffUnlessAskedForAndTheUsageNamesIt) {
    struct Case {
        std::vector<std::string> args;
        bool debug;
    };
    for (const Case& c : {Case{{}, false}, Case{{"--debug"}, true}, Case{{"--headless", "--debug", "--frames", "5"}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        const auto options = tarvex_app::parseGameOptions(c.args, error);
        // A fatal check, because the option is read through the result on the next line, which
        // needs a value.
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->debug, c.debug);
    }
    EXPECT_THAT(tarvex_app::gameUsage(), HasSubstr("[--debug]"));
}

// Runs the same 60 frames with and without the flag and compares the full list of matching names,
// so a missing button, an extra one or a changed order fails.
TEST(CommandLine, TheDebugButtonsAreOnlyOfferedInADebugRun) {
    struct Case {
        std::vector<std::string> flags;
        std::vector<std::string> debugButtons;  ///< the report's buttons named Debug…, in order
    };
    for (const Case& c : {Case{{}, {}}, Case{{"--debug"}, {"DebugWinLevel", "DebugLoseLevel"}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        testsupport::ScratchFolder folder("cli");
        const auto report = folder.path() / "report.json";
        std::vector<std::string> args{"--headless", "--frames", "60", "--data-dir", (folder.path() / "data").string(),
                                      "--report", report.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const ChildResult run = runGame(args, folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
        const auto r = nlohmann::json::parse(slurp(report));
        // Checked first and fatally: with the window down, the empty list expected without the
        // flag would prove nothing.
        ASSERT_EQ(r["windows"]["Gameplay"], "enabled") << "the gameplay window is up under the menu";
        std::vector<std::string> debugButtons;
        for (const auto& b : r["buttons"]) {
            if (b["name"].get<std::string>().starts_with("Debug")) debugButtons.push_back(b["name"]);
        }
        EXPECT_EQ(debugButtons, c.debugButtons) << r["buttons"].dump();
        EXPECT_TRUE(r["result"].is_null()) << "no level has finished";
    }
}

// The first run plays a written script and records what it took; the second plays that recording.
// Equal hashes mean that the recording alone is enough to reproduce the run.
TEST(CommandLine, ARecordedRunReplaysToTheSameStateHash) {
    // A finger drags on the pad for two seconds, then two taps shoot the pistol.
    testsupport::ScratchFolder folder("cli");
    std::ofstream script(folder.path() / "script.ndjson");
    // Appends one event as a line of JSON. Calls must be made in time order, since a script whose
    // time goes back is refused.
    auto line = [&](double t, const char* type, int id, int x, int y) {
        script << nlohmann::json{{"t", t}, {"type", type}, {"id", id}, {"x", x}, {"y", y}}.dump() << "\n";
    };
    line(1.0, "down", 1, 640, 200);
    // Ten moves of 22 pixels, 0.05 s apart: the last is at 1.5 s and y = 420, where the finger
    // then rests until it lifts at 3.0 s.
    for (int i = 1; i <= 10; ++i) line(1.0 + 0.05 * i, "move", 1, 640, 200 + 22 * i);
    line(3.0, "up", 1, 640, 420);
    line(3.5, "down", 2, 900, 400);
    line(3.55, "up", 2, 900, 400);
    line(4.0, "down", 3, 400, 400);
    line(4.05, "up", 3, 400, 400);
    // Closed by hand because the stream outlives the runs below; text still in its buffer would be
    // missing from the file the child reads.
    script.close();
    const auto dir = [&](const char* name) { return (folder.path() / name).string(); };

    // At 60 frames a second, 360 frames are 6 s, which leaves time after the last event at 4.05 s.
    const ChildResult recorded = runGame({"--headless", "--frames", "360", "--data-dir", dir("data1"), "--input", dir("script.ndjson"),
                                          "--record", dir("run.ndjson"), "--report", dir("recorded.json")},
                                         folder.path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // A data folder of its own, so the replay starts without saved progress, as the first run did,
    // and with the same number of frames.
    const ChildResult replayed = runGame({"--headless", "--frames", "360", "--data-dir", dir("data2"), "--input", dir("run.ndjson"),
                                          "--report", dir("replayed.json")},
                                         folder.path());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;

    const auto first = nlohmann::json::parse(slurp(folder.path() / "recorded.json"));
    const auto second = nlohmann::json::parse(slurp(folder.path() / "replayed.json"));
    // These two checks keep the hash comparison meaningful: two runs in which no input arrived
    // could also end in equal states.
    EXPECT_GE(first["shots"], 1) << "the taps reached the pistol";
    EXPECT_GT(first["player"]["position"][2].get<double>(), 1.0) << "the drag walked the player";
    EXPECT_EQ(second["stateHash"], first["stateHash"]);
    // Every event is in the recording, stamped with the end of the frame that took it.
    std::ifstream in(folder.path() / "run.ndjson");
    int events = 0;
    for (std::string text; std::getline(in, text); ++events) {
        const double t = nlohmann::json::parse(text)["t"].get<double>();
        // A frame lasts 1/60 s, so a stamp at a frame's end gives a whole number, as 3.55 s gives
        // 213. The tolerance absorbs floating-point rounding.
        EXPECT_NEAR(t * 60, std::round(t * 60), 1e-6) << text;
    }
    // One down, ten moves and one up for the drag, then a down and an up for each of the two taps:
    // 12 + 4 = 16.
    EXPECT_EQ(events, 16);
}

// The empty values make runGame remove these variables from the child's environment. There is no
// --headless here, so the game has to fall back by itself and still exit with 0.
TEST(CommandLine, WithoutADisplayOnlyTheGamesOwnNoWindowLineIsPrinted) {
    testsupport::ScratchFolder folder("cli");
    const ChildResult run = runGame({"--frames", "2", "--data-dir", (folder.path() / "data").string()}, folder.path(),
                                    {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"WAYLAND_SOCKET", ""}, {"XDG_RUNTIME_DIR", ""},
                                     {"SDL_VIDEODRIVER", ""}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[warning] no window, running headless: no display"));
    // With that variable removed too, a complaint about it from a library would reach stderr; none
    // may appear beside the game's own warning.
    EXPECT_THAT(run.err, Not(HasSubstr("XDG_RUNTIME_DIR")));
}

}  // namespace
}  // namespace apptest
