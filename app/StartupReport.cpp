/*
 * Times the steps of a start and the scene loads, and logs a line when the frame that completes
 * one has been shown. phase() cuts the time since main() into consecutive pieces; after watch(),
 * runtime events fill the list of loads, and the frame calls drive the rest. render() notes that
 * the menu was drawn and present() reports it, so the time includes the showing of that frame.
 * Loads wait in the list until they are built and then shown.
 */
#include "app/StartupReport.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace tarvex_app {
namespace {

double msBetween(StartupReport::Clock::time_point from, StartupReport::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string ms(double v) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << v;
    return out.str();
}

/// The steady clock's reading in seconds, as CLOCK_MONOTONIC gives it (what the script reads).
std::string monotonicSeconds(StartupReport::Clock::time_point t) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(6);
    out << std::chrono::duration<double>(t.time_since_epoch()).count();
    return out.str();
}

}  // namespace

// lastPhase_ copies mainStart_, so the first phase is measured from exactly the same instant. This
// relies on mainStart_ being declared first in the class.
StartupReport::StartupReport() : mainStart_(Clock::now()), lastPhase_(mainStart_) {}

std::optional<double> StartupReport::msSinceProcessStart() {
    // Field 22 of /proc/self/stat, after the command's closing parenthesis: the start in clock
    // ticks since boot.
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may itself hold spaces and parentheses, so the last closing one is sought.
    // Two characters further on stands field 3, which is why the count below begins at 3.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) ticks = std::stoull(field);
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // Ticks still at zero mean that field 22 was not reached. CLOCK_BOOTTIME is needed because the
    // recorded start also counts from boot, time asleep included.
    if (ticks == 0 || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    // At 100 ticks a second, a start of 5000 ticks is 50000 ms; if the clock now reads 50250 ms,
    // the result is 250 ms.
    return nowMs - static_cast<double>(ticks) * 1e3 / static_cast<double>(perSecond);
}

void StartupReport::phase(std::string name) {
    const Clock::time_point now = Clock::now();
    phases_.push_back({std::move(name), msBetween(lastPhase_, now)});
    lastPhase_ = now;
}

void StartupReport::watch(GameSession& session) {
    session_ = &session;
    session.runtime().loadRequested.subscribe(this, &StartupReport::loadRequested);
    session.runtime().sceneLoaded.subscribe(this, &StartupReport::sceneLoaded);
    session.runtime().addSystem(*this);
}

// Stays false once the menu has been reported, so its line is logged once.
void StartupReport::render() { menuDrawn_ = !menuReported_ && session_ && session_->menuShown(); }

void StartupReport::loadRequested(const std::string& scene) { loads_.push_back({scene, Clock::now(), {}, false}); }

void StartupReport::sceneLoaded(engine::Scene& scene) {
    // A single-mode load completes the requests before it; each names the scene it built.
    for (Load& load : loads_) {
        // Takes the oldest unbuilt request of that name, so two requests for one scene are matched
        // in the order they were made.
        if (!load.isBuilt && load.scene == scene.name()) {
            load.built = Clock::now();
            load.isBuilt = true;
            return;
        }
    }
}

void StartupReport::present() {
    const Clock::time_point now = Clock::now();
    // Measured from the last phase's end, as is the time to the menu in present()'s line, so that
    // longer figure contains this one.
    if (frames_++ == 0) firstFrameMs_ = msBetween(lastPhase_, now);
    if (menuDrawn_) {
        menuDrawn_ = false;
        menuReported_ = true;
        std::string line = "startup: menu interactive " + ms(msBetween(mainStart_, now)) + " ms after main()";
        if (const auto sinceStart = msSinceProcessStart()) line += ", " + ms(*sinceStart) + " ms after the process started";
        line += ", at monotonic " + monotonicSeconds(now) + " s, frame " + std::to_string(frames_) + " (";
        for (const Phase& p : phases_) line += p.name + " " + ms(p.ms) + " ms, ";
        line += "first frame " + ms(firstFrameMs_) + " ms, frames to the menu " + ms(msBetween(lastPhase_, now)) + " ms)";
        engine::log::info(line);
    }
    // Built at the end of the frame before: this frame is the first drawn with the scene.
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (!it->isBuilt) {
            ++it;
            continue;
        }
        // A load asked for at 0 ms, built at 300 and shown at 316 logs 316.0 and 300.0; both count
        // from the request.
        engine::log::info("load: " + it->scene + " first frame " + ms(msBetween(it->asked, now)) +
                          " ms after the request (built " + ms(msBetween(it->asked, it->built)) + " ms after it)");
        // erase returns the entry after the removed one, so the loop advances by itself only past
        // loads that are still waiting.
        it = loads_.erase(it);
    }
}

}  // namespace tarvex_app
