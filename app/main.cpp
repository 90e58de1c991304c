// ./play: runs the game (headless until the window backend lands).

#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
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

    try {
        tarvex_app::GameSession session({options->contentDir, options->dataDir, options->seed});
        if (options->input) {
            auto script = engine::readPointerScript(*options->input, error);
            if (!script) {
                std::cerr << "tarvex: " << error << "\n";
                return 2;
            }
            session.backend().setScript(std::move(*script));
        }
        if (!session.start(options->scene)) return 1;

        std::int64_t frames = 600;
        if (options->frames) frames = *options->frames;
        if (options->seconds) frames = static_cast<std::int64_t>(std::llround(*options->seconds * 60.0));
        session.backend().runFrames(frames);

        if (options->report) {
            std::ofstream out(*options->report);
            out << session.report() << "\n";
            if (!out) {
                std::cerr << "tarvex: cannot write the report to " << options->report->string() << "\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "tarvex: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
