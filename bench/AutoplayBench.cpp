// The autoplay bot playing every shipped level in a row, headless, from a fresh start: the whole
// catalogue (ten levels) in its order from the first level, frames simulated as fast as the
// machine goes, the bot looking at the run report before every frame.
//
// Goal: at most 10 s for the ten levels.
//
// The run is asserted: every level must finish won, in catalogue order, or the benchmark fails
// (a bot that got stuck or lost cannot look fast). The time is the CPU time of the benchmark's
// thread (bench/ThreadClock.h); the wall clock is a counter beside it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "BenchSession.h"
#include "app/GameSession.h"
#include "ThreadClock.h"
#include "engine/core/Log.h"

namespace {

constexpr std::int64_t kMaxFramesPerLevel = 36000;  ///< ten minutes of frames: the bot is stuck

/// The scene names of the shipped catalogue, in order.
std::vector<std::string> catalogue() {
    const std::filesystem::path content(TARVEX_CONTENT_DIR);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return nlohmann::json::parse(s.str(), nullptr, false);
    };
    std::vector<std::string> names;
    const auto levels = read(content / "data" / "Levels.json");
    if (!levels.is_object() || !levels.contains("_levels")) return names;
    for (const auto& entry : levels["_levels"]) {
        const auto level = read(content / entry.get<std::string>());
        if (level.is_object() && level.contains("sceneName")) names.push_back(level["sceneName"]);
    }
    return names;
}

void BM_AutoplayEveryShippedLevel(benchmark::State& state) {
    engine::log::setPrintLevel(engine::log::Level::error);
    const std::vector<std::string> levels = catalogue();
    if (levels.empty()) {
        state.SkipWithError("no levels in the shipped catalogue");
        return;
    }
    const int count = static_cast<int>(levels.size());
    std::int64_t frames = 0;
    double wall = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        TempDataDir dataDir;
        std::optional<tarvex_app::GameSession> session;
        if (!openSession(state, dataDir, session)) return;
        if (!session->start()) {
            state.SkipWithError("the entry scene could not be built");
            return;
        }
        tarvex_app::Autoplay bot(*session, count);
        const auto wallBegin = std::chrono::steady_clock::now();
        const double begin = bench::threadSeconds();
        std::int64_t run = 0;
        for (; run < kMaxFramesPerLevel * count && !bot.done(); ++run) {
            bot.beforeFrame();
            session->backend().step();
        }
        state.SetIterationTime(bench::threadSeconds() - begin);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        frames += run;
        if (!bot.done()) {
            state.SkipWithError(("the bot finished " + std::to_string(bot.lines().size()) + " of " + std::to_string(count) + " levels").c_str());
            return;
        }
        for (std::size_t i = 0; i < bot.lines().size(); ++i) {
            const auto& line = bot.lines()[i];
            if (!line.won || line.name != levels[i]) {
                state.SkipWithError(("expected " + levels[i] + " won, got " + line.text()).c_str());
                return;
            }
            gameSeconds += line.seconds;
        }
    }
    state.counters["levels"] = count;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["per_level_s"] = benchmark::Counter(wall / count, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayEveryShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
