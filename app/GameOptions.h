#pragma once
// The command line of ./play.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex_app {

struct GameOptions {
    bool headless = false;                ///< no window: the headless runner
    int width = 1280;                     ///< window width
    int height = 720;                     ///< window height
    bool fullscreen = false;              ///< the whole desktop
    std::optional<std::filesystem::path> screenshot;  ///< offscreen run that saves its last frame as PNG
    bool mute = false;                    ///< sound plays silently
    bool interpolation = true;            ///< physics-driven things drawn between steps (off: at the last step)
    std::optional<std::int64_t> frames;   ///< stop after this many frames
    std::optional<double> seconds;        ///< stop after this many seconds' worth of 1/60 s frames
    std::filesystem::path dataDir;        ///< saved progress and analytics
    std::filesystem::path contentDir;     ///< the content folder
    std::optional<std::filesystem::path> input;   ///< pointer script
    std::optional<std::filesystem::path> report;  ///< JSON summary at the end
    std::optional<std::filesystem::path> record;  ///< every pointer event of the run, as a pointer script
    std::uint64_t seed = 1;               ///< random seed
    std::string logLevel = "info";        ///< lowest printed severity
    std::string scene;                    ///< start here instead of the entry scene
    bool vibration = true;                ///< the game's vibrations (off: --no-vibration)
    std::string javaClassPath;            ///< Java classes for the bridge; empty: no Java side
    bool autoplay = false;                ///< the bot plays (--autoplay)
    std::optional<int> levels;            ///< levels the bot plays, then the run ends (--levels N)
    bool memory = false;                  ///< each autoplay line also tells the resident memory (--memory)
    bool bakeNavMeshes = false;           ///< bake every level's navigation mesh into content/nav/ and stop
    bool debug = false;                   ///< the gameplay window's debug buttons (WIN, LOSE) shown
};

/// Parses the arguments; nothing, with the reason in `error`, on a bad command line.
std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string& error);
std::string gameUsage();
/// Whether the report can be written to `file`, tried before the run (a file that was not there
/// is not left behind); false, with the reason in `error`, when it cannot.
bool checkReportTarget(const std::filesystem::path& file, std::string& error);
/// The same test for the file an option (named in the message, "--record") writes.
bool checkOutputTarget(const std::string& option, const std::filesystem::path& file, std::string& error);

}  // namespace tarvex_app
