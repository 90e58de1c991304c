// ./play: runs the game in a window (or headless, or offscreen for a screenshot).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "app/ClosingLine.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "app/NavMeshBake.h"
#include "app/StartupReport.h"
#include "engine/core/Log.h"
#include "engine/platform/ResidentMemory.h"
#include "src/shared/LevelsData.h"

namespace {
constexpr int kDemoLevels = 3;                       ///< levels of the demo a display-less first run shows
constexpr const char* kCatalogue = "data/Levels.json";  ///< the main scene's level catalogue
constexpr std::int64_t kAutoplayFramesPerLevel = 36000;  ///< ten minutes of frames: a stuck bot gives up
}  // namespace

int main(int argc, char** argv) {
    tarvex_app::StartupReport startup;  // its clock starts here
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << tarvex_app::gameUsage();
            return 0;
        }
    }
    std::string error;
    auto options = tarvex_app::parseGameOptions(args, error);
    if (!options) {
        std::cerr << "tarvex: " << error << "\n" << tarvex_app::gameUsage();
        return 2;
    }
    engine::log::Level level;
    if (!engine::log::parseLevel(options->logLevel, level)) {
        std::cerr << "tarvex: unknown log level \"" << options->logLevel << "\"\n";
        return 2;
    }
    engine::log::setPrintLevel(level);
    if (options->bakeNavMeshes) return tarvex_app::bakeNavMeshes(options->contentDir, std::cout) ? 0 : 1;

    // What the run reads and writes besides content is checked before it starts.
    if (options->report && !tarvex_app::checkReportTarget(*options->report, error)) {
        std::cerr << "tarvex: " << error << "\n";
        return 2;
    }
    if (options->record && !tarvex_app::checkOutputTarget("--record", *options->record, error)) {
        std::cerr << "tarvex: " << error << "\n";
        return 2;
    }
    std::optional<std::vector<engine::TimedPointerEvent>> script;
    if (options->input) {
        script = engine::readPointerScript(*options->input, error);
        if (!script) {
            std::cerr << "tarvex: --input " << error << "\n";
            return 2;
        }
    }

    try {
        // Opened once the script is read, so a run may record over the file it replays.
        std::unique_ptr<engine::PointerScriptWriter> recorder;
        if (options->record) {
            recorder = std::make_unique<engine::PointerScriptWriter>(*options->record);
            if (!recorder->isOpen()) {
                std::cerr << "tarvex: --record " << options->record->string() << ": cannot be written\n";
                return 2;
            }
        }
        tarvex_app::GameSession session({options->contentDir, options->dataDir, options->seed});
        startup.phase("session");
        session.setVibration(options->vibration);
        session.setDebugButtons(options->debug);
        if (!options->javaClassPath.empty()) session.openJava(options->javaClassPath);
        session.runtime().drawnPoses().setEnabled(options->interpolation);
        bool windowed = false;
        if (!options->headless) {
            engine::SdlBackend::Options w;
            w.width = options->width;
            w.height = options->height;
            w.fullscreen = options->fullscreen;
            // A picture is made offscreen, with frames of exactly 1/60 s: the same every run.
            w.offscreen = options->screenshot.has_value();
            w.fixedStep = options->screenshot.has_value();
            w.dataDir = options->dataDir;
            windowed = session.openWindow(w);
            startup.phase("window");
            if (!windowed && options->screenshot) {
                std::cerr << "tarvex: --screenshot needs an OpenGL context, and none could be made\n";
                return 1;
            }
            // A screenshot run is for pictures: it stays silent, like a headless one.
            if (windowed && !options->screenshot) {
                session.openAudio(options->mute);
                startup.phase("audio");
            }
        }
        if (script) {
            if (windowed) {
                session.window()->setScript(std::move(*script));
            } else {
                session.backend().setScript(std::move(*script));
            }
        }
        if (recorder) {
            if (windowed) {
                session.window()->setRecorder(recorder.get());
            } else {
                session.backend().setRecorder(recorder.get());
            }
        }
        // A newcomer's first run, with no display and no flags, watches the bot play a demo.
        if (!windowed && args.empty()) {
            options->autoplay = true;
            options->levels = kDemoLevels;
            std::cout << "tarvex: no display; the autoplay bot plays the first " << kDemoLevels
                      << " levels as a demo (./play --help for the options)\n";
        }
        // A window run says when the menu is first up and how long each load takes to be seen.
        if (windowed && !options->screenshot) startup.watch(session);
        if (!session.start(options->scene)) return 1;
        startup.phase("entry scene");

        std::optional<std::int64_t> frames = options->frames;
        if (options->seconds) frames = static_cast<std::int64_t>(std::llround(*options->seconds * 60.0));
        if (options->autoplay) {
            // Without --levels the bot plays the catalogue through once.
            int levels = 1;
            if (options->levels) {
                levels = *options->levels;
            } else if (auto catalogue = session.content().load<Orbin::Core::Levels::LevelsData>(kCatalogue); catalogue && !catalogue->_levels.empty()) {
                levels = static_cast<int>(catalogue->_levels.size());
            }
            tarvex_app::Autoplay bot(session, levels);
            const bool memory = options->memory;
            bot.onLine = [memory](const tarvex_app::Autoplay::LevelLine& line) {
                std::cout << line.text();
                // The process's resident set as the level ends: a soak compares it across level loads.
                if (memory) {
                    const std::optional<std::uint64_t> resident = engine::residentBytes();
                    if (resident) {
                        std::cout << ", " << *resident << " bytes resident";
                    } else {
                        std::cout << ", resident memory unknown";
                    }
                }
                std::cout << std::endl;
            };
            const std::int64_t limit = frames.value_or(kAutoplayFramesPerLevel * levels);
            for (std::int64_t i = 0; i < limit && !bot.done(); ++i) {
                bot.beforeFrame();
                if (windowed) {
                    if (session.window()->quitRequested()) break;
                    session.window()->step();
                } else {
                    session.backend().step();
                }
            }
            if (!bot.done()) std::cout << "autoplay: " << bot.lines().size() << " of " << levels << " levels finished\n";
        } else if (!windowed) {
            session.backend().runFrames(frames.value_or(600));
        } else if (options->screenshot) {
            // The picture is taken from the last frame, once it is drawn.
            const std::int64_t total = std::max<std::int64_t>(frames.value_or(60), 1);
            engine::SdlBackend& window = *session.window();
            window.run(total - 1);
            window.requestScreenshot(*options->screenshot);
            window.step();
            if (window.screenshotsSaved() == 0) {
                std::cerr << "tarvex: no screenshot written to " << options->screenshot->string() << "\n";
                return 1;
            }
        } else {
            session.window()->run(frames);
        }

        if (options->report) {
            std::ofstream out(*options->report);
            out << session.report() << "\n";
            if (!out) {
                std::cerr << "tarvex: cannot write the report to " << options->report->string() << "\n";
                return 1;
            }
        }
        // A picture run stays silent; every other run says how it ended.
        if (!options->screenshot) std::cout << tarvex_app::closingLine(session, options->dataDir) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "tarvex: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
