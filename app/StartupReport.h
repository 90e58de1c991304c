#pragma once
// What a window run says about its start and its scene loads, for the cold-start script
// (bench/cold-start.sh) and for anyone reading the log:
//  - once, as the first frame that drew the menu is shown (its canvas on as the frame was drawn,
//    so its window was shown and hears the tap; the next frame's input goes to it): "startup:
//    menu interactive ..." with the time since main(), since the process started, the
//    CLOCK_MONOTONIC time of that moment, and the phases of the start up to it;
//  - for every scene load asked for: "load: <scene> first frame ..." with the time from the
//    request (Runtime::loadRequested) to the showing of the first frame drawn with the scene
//    (the frame after the one whose end built it), and how long the build itself took.
//
// It is a frame system registered after the window's (watch() once the window is open): its
// render() comes after the drawing and its present() after the window's swap.
//
// Clocks: every time is the steady clock (CLOCK_MONOTONIC on Linux, the clock the script reads
// too). The process's own start is what the kernel recorded (/proc/self/stat, whole clock ticks
// of CLOCK_BOOTTIME, so to about 10 ms); the script measures from its own launch of ./play.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/FrameSystem.h"

namespace engine {
class Scene;
}  // namespace engine

namespace tarvex_app {

class GameSession;

class StartupReport final : public engine::FrameSystem {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts the clock of main() (make it first thing in main).
    StartupReport();
    StartupReport(const StartupReport&) = delete;
    StartupReport& operator=(const StartupReport&) = delete;

    /// Marks the end of a phase of the start ("session", "window", "audio", "entry scene"),
    /// timed from the end of the one before (or from main()).
    void phase(std::string name);
    /// Hears the session's runtime for load requests and loads, and looks at what each frame
    /// drew and when it was shown, from now on; call once the window is open. The report must
    /// outlive the session (it never unsubscribes or leaves the runtime's systems; they go with
    /// the runtime).
    void watch(GameSession& session);
    /// After the frame's drawing: whether it drew the menu.
    void render() override;
    /// After the window's swap: the lines whose moment this is.
    void present() override;

    /// Milliseconds from the process's start (as the kernel recorded it) to now; nothing when
    /// /proc cannot say.
    static std::optional<double> msSinceProcessStart();

private:
    void loadRequested(const std::string& scene);
    void sceneLoaded(engine::Scene& scene);

    struct Phase {
        std::string name;  ///< what ended
        double ms;         ///< how long it took
    };
    struct Load {
        std::string scene;        ///< its name
        Clock::time_point asked;  ///< at the request
        Clock::time_point built;  ///< when the scene was built (end of a frame)
        bool isBuilt = false;     ///< the next frame shown is its first
    };

    Clock::time_point mainStart_;          ///< main() began
    Clock::time_point lastPhase_;          ///< the end of the last phase
    std::vector<Phase> phases_;            ///< in order
    GameSession* session_ = nullptr;       ///< watched, or null
    std::vector<Load> loads_;              ///< asked for and not yet reported, in request order
    bool menuDrawn_ = false;               ///< this frame drew the menu
    bool menuReported_ = false;            ///< the menu's line is out
    int frames_ = 0;                       ///< frames shown
    double firstFrameMs_ = 0;              ///< from the last phase to the first frame shown
};

}  // namespace tarvex_app
