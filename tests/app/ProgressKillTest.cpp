// Saved progress under kill -9: the built game wins level after level (headless, --debug, a
// pointer script tapping WIN and then the result's button, over and over) and is killed with
// SIGKILL at seeded random moments (half of them at any time in a level, half within 2 ms of
// the game's "level_finish" analytics report, which it writes just before it saves the next
// level), then started again on the same data folder, until 1,000 levels have been saved. After every kill the store file must read back whole, holding the last
// level the game confirmed ("progress saved: level N" on its log, printed once the store's write
// has returned) or the one after it, whose write the kill cut short of its line; the next run
// must go on from exactly that level.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/PointerScript.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ScratchFolder.h"

extern char** environ;

namespace apptest {
namespace {

using Clock = std::chrono::steady_clock;
using Type = engine::PointerEvent::Type;

constexpr int kWrites = 1000;                 ///< levels saved over all the runs
constexpr unsigned kSeed = 20261225;          ///< the kill moments
constexpr int kMaxWinsBeforeKill = 24;        ///< a run is killed after 0 … this many confirmed levels
constexpr auto kSilenceLimit = std::chrono::seconds(60);  ///< a run saying nothing this long has hung

/// The centre of the shown button of that name, from the run report (pixels from the bottom left).
std::optional<engine::Vec2> buttonCentre(const nlohmann::ordered_json& report, const std::string& name) {
    for (const auto& b : report["buttons"]) {
        if (b["name"] != name) continue;
        const auto& r = b["rect"];
        return engine::Vec2{r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    return std::nullopt;
}

/// Taps WIN and the result button in turn, one tap every three frames, for `taps` taps. Whatever
/// shows, the next tap moves a level on: the menu goes at any touch, WIN wins, the result's
/// button loads the next level; a tap at the other place meanwhile lands on the touch surface
/// (or on the loading screen, which takes it).
void writeLoopScript(const std::filesystem::path& file, engine::Vec2 win, engine::Vec2 next, int taps) {
    std::ofstream out(file);
    for (int i = 0; i < taps; ++i) {
        const engine::Vec2 at = i % 2 == 0 ? win : next;
        const int frame = 30 + 3 * i;
        out << engine::pointerScriptLine({(frame + 0.5) / 60, {Type::down, 1, at}}) << "\n";
        out << engine::pointerScriptLine({(frame + 1.5) / 60, {Type::up, 1, at}}) << "\n";
    }
}

/// Finds where WIN (the gameplay window's debug button) and the result window's button are by
/// playing one level in this process, on the same headless screen as the child's.
class ProgressUnderKill : public tarvex_test::GameFixture {
protected:
    bool findButtons(engine::Vec2& win, engine::Vec2& next) {
        debugButtons = true;
        startGame();
        auto tap = [&](engine::Vec2 at) {
            session->runtime().queuePointer({Type::down, 1, at});
            session->backend().step();
            session->runtime().queuePointer({Type::up, 1, at});
            session->backend().step();
        };
        std::optional<engine::Vec2> w, n;
        runUntil([] { return LevelBuilder::Instance() && LevelBuilder::Instance()->Level(); });
        session->backend().runFrames(2);  // the loading screen goes
        tap({640, 360});                  // and the menu at the first touch
        runUntil([&] { return (w = buttonCentre(session->reportFields(), "DebugWinLevel")).has_value(); });
        if (!w) return false;
        tap(*w);
        runUntil([&] { return (n = buttonCentre(session->reportFields(), "ResultButton")).has_value(); });
        session.reset();
        if (!n) return false;
        win = *w;
        next = *n;
        return true;
    }
};

/// The last whole line of a small text file ("" when there is none).
std::string lastLine(const std::filesystem::path& file) {
    std::string text = tarvex_test::readFile(file);
    if (text.empty() || text.back() != '\n') return "";
    text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

/// One run of the game with its log read through a pipe as it is written.
class GameRun {
public:
    GameRun(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> argStrings{TARVEX_BINARY};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            pid_ = -1;
            return;
        }
        fd_ = fds[0];
    }
    ~GameRun() {
        kill();
        if (fd_ >= 0) ::close(fd_);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }

    /// The next whole line of the log, waiting until `deadline`; nothing at the deadline or at
    /// the end of the output.
    std::optional<std::string> line(Clock::time_point deadline) {
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            if (ended_) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            readSome();
        }
    }

    /// Reads the log on (into the buffer) until the game appends a "level_finish" report to
    /// `analytics` (watched through `inotify`, a watch on its folder): the game reports the
    /// finish just before it saves the next level, so a kill soon after lands near that write.
    /// False at the deadline or the end of the output.
    bool waitForFinishReport(int inotify, const std::filesystem::path& analytics, Clock::time_point deadline) {
        const std::string name = analytics.filename().string();
        alignas(inotify_event) char events[4096];
        while (::read(inotify, events, sizeof events) > 0) {
            // What was reported before now (by an earlier run, too) is not the next finish.
        }
        while (!ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p[2] = {{fd_, POLLIN, 0}, {inotify, POLLIN, 0}};
            if (::poll(p, 2, static_cast<int>(left)) <= 0) continue;
            if (p[0].revents) readSome();
            if (!p[1].revents) continue;
            bool touched = false;
            const ssize_t n = ::read(inotify, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && name == e->name) touched = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
            if (touched && lastLine(analytics).find("\"level_finish\"") != std::string::npos) return true;
        }
        return false;
    }

    /// SIGKILL and reaped; true when it was still running (not already dead of something else).
    bool kill() {
        if (pid_ <= 0) return false;
        const bool alive = ::kill(pid_, SIGKILL) == 0;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return alive && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    /// Appends what the pipe holds now to the buffer; notes the end of the output.
    void readSome() {
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0) {
            ended_ = true;
        } else {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;      ///< the game, or -1 once reaped
    int fd_ = -1;         ///< its stderr
    std::string buffer_;  ///< read and not yet split into lines
    bool ended_ = false;  ///< the pipe is closed: everything it wrote has been read
};

/// What a kill left in the data folder: the saved level, or why the folder is not sound.
struct AfterKill {
    std::optional<int> level;  ///< the level the store holds
    std::string problem;       ///< empty when sound
    bool unfinishedWrite = false;  ///< the store's temporary file was left: the kill cut a write short
};

AfterKill inspect(const std::filesystem::path& data) {
    AfterKill result;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name == "store.json.tmp") {
            result.unfinishedWrite = true;
        } else if (name != "store.json" && name != "analytics.ndjson") {
            result.problem = "unexpected file " + name + " in the data folder";
            return result;
        }
    }
    const std::string bytes = tarvex_test::readFile(data / "store.json");
    try {
        const nlohmann::json store = nlohmann::json::parse(bytes);
        const std::string progress = store.at("PlayerData").get<std::string>();
        const int level = nlohmann::json::parse(progress).at("level").get<int>();
        if (progress != "{\"level\":" + std::to_string(level) + "}") {
            result.problem = "PlayerData is not in the saved format: " + progress;
            return result;
        }
        result.level = level;
    } catch (const std::exception& e) {
        result.problem = std::string("store.json does not read back (") + e.what() + "): " + bytes;
    }
    return result;
}

TEST_F(ProgressUnderKill, EveryKillLeavesTheLastConfirmedLevelOrTheOneAfterAndTheNextRunGoesOnFromIt) {
    engine::Vec2 win, next;
    ASSERT_TRUE(findButtons(win, next)) << "WIN or the result window's button never showed";
    testsupport::ScratchFolder folder("progress-kill");
    const auto data = folder.path() / "data";
    const auto script = folder.path() / "wins.jsonl";
    writeLoopScript(script, win, next, 4 * (kMaxWinsBeforeKill + 2) * 2);

    std::filesystem::create_directories(data);
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(::inotify_add_watch(inotify, data.c_str(), IN_MODIFY), 0);
    std::mt19937 random(kSeed);
    const std::regex saved(R"(\[info\] progress saved: level (-?[0-9]+))");
    int level = 0;            // what the store holds, as last checked
    int runs = 0, nearWriteRuns = 0, cutWrites = 0, unconfirmed = 0;
    double meanGap = 0.05;    // seconds between confirmed levels, for the spread of kill moments
    int gaps = 0;
    const auto begun = Clock::now();
    while (level < kWrites) {
        GameRun run({"--headless", "--debug", "--data-dir", data.string(), "--input", script.string(), "--frames", "100000000"});
        ASSERT_TRUE(run.started());
        ++runs;
        // Half the runs are killed at any moment of a level (a random time after a confirmed
        // level); the other half within 2 ms of a finish report, around the next level's write.
        const int killAfter = std::uniform_int_distribution<int>(0, kMaxWinsBeforeKill)(random);
        const bool nearWrite = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const double delay = nearWrite ? std::uniform_real_distribution<double>(0.0, 0.002)(random)
                                       : std::uniform_real_distribution<double>(0.0, 1.25)(random) * meanGap;
        nearWriteRuns += nearWrite ? 1 : 0;
        SCOPED_TRACE("run " + std::to_string(runs) + " from level " + std::to_string(level) + ", killed " +
                     std::to_string(delay * 1000) + " ms after " + (nearWrite ? "the finish report after " : "") +
                     "its confirmation number " + std::to_string(killAfter));

        // Confirmed levels must follow one another from the level the store held.
        int confirmed = level;
        int confirmations = 0;
        auto last = Clock::now();
        const auto hear = [&](const std::string& l) {
            std::smatch m;
            if (!std::regex_search(l, m, saved)) return;
            const int n = std::stoi(m[1]);
            ASSERT_EQ(n, confirmed + 1) << "a confirmed level skipped or went back";
            confirmed = n;
            ++confirmations;
            const auto now = Clock::now();
            if (confirmations > 1) meanGap += (std::chrono::duration<double>(now - last).count() - meanGap) / ++gaps;
            last = now;
        };
        while (confirmations < killAfter && confirmed < kWrites) {
            const std::optional<std::string> l = run.line(Clock::now() + kSilenceLimit);
            ASSERT_TRUE(l) << "the game ended or fell silent before it was killed";
            hear(*l);
            if (HasFatalFailure()) return;
        }
        if (nearWrite && confirmed < kWrites) {
            ASSERT_TRUE(run.waitForFinishReport(inotify, data / "analytics.ndjson", Clock::now() + kSilenceLimit))
                << "the game ended or fell silent before its next finish";
        }
        const auto killAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        while (const std::optional<std::string> l = run.line(killAt)) {
            hear(*l);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(run.kill()) << "the game was not running when it was to be killed";
        // Everything the game wrote before it died counts as said.
        while (const std::optional<std::string> l = run.line(Clock::now() + kSilenceLimit)) {
            hear(*l);
            if (HasFatalFailure()) return;
        }

        const AfterKill after = inspect(data);
        ASSERT_EQ(after.problem, "");
        ASSERT_TRUE(after.level);
        EXPECT_GE(*after.level, confirmed) << "the store lost a confirmed level";
        EXPECT_LE(*after.level, confirmed + 1) << "the store holds a level the game never reached";
        if (HasFailure()) return;
        cutWrites += after.unfinishedWrite ? 1 : 0;
        unconfirmed += *after.level == confirmed + 1 ? 1 : 0;
        level = *after.level;
    }
    ::close(inotify);
    std::cout << "[ progress ] " << level << " levels saved over " << runs << " runs killed with SIGKILL (" << nearWriteRuns
              << " near a write; " << cutWrites
              << " in the middle of a store write, " << unconfirmed << " between a write and its line), "
              << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - begun).count() << " s\n";
}

}  // namespace
}  // namespace apptest
