/*
 * Turns the argument list into a GameOptions value, starting from defaults and overwriting fields
 * as options are read from left to right. Rules that involve two options are tested after the
 * loop, so the order on the command line does not matter to them. Parsing stops at the first
 * mistake and gives back no options, with the reason in the caller's error string. Parsing does
 * not try out the output files; checkOutputTarget does that separately by opening one.
 */
#include "app/GameOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Text.h"

namespace tarvex_app {
namespace {

// Follows the XDG convention, where an empty variable counts as unset. With XDG_DATA_HOME unset
// and HOME at /home/me the result is /home/me/.local/share/tarvex; with neither, a folder under
// the current directory is used.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tarvex";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/tarvex";
    return std::filesystem::current_path() / "tarvex-data";
}

}  // namespace

// This text is kept by hand beside parseGameOptions, so a new option has to be added in both.
std::string gameUsage() {
    return "usage: tarvex [--headless] [--width W] [--height H] [--fullscreen] [--screenshot FILE.png]\n"
           "              [--mute] [--frames N] [--seconds S] [--data-dir DIR] [--content DIR]\n"
           "              [--input FILE] [--record FILE] [--report FILE] [--seed N] [--scene NAME]\n"
           "              [--log-level debug|info|warning|error] [--no-interpolation]\n"
           "              [--vibration on|off] [--no-vibration] [--java-classpath PATH]\n"
           "              [--debug] [--autoplay [--levels N] [--memory]]\n"
           "       tarvex --bake-navmeshes [--content DIR]   (re)writes content/nav/<level>.json for every level\n";
}

bool checkReportTarget(const std::filesystem::path& file, std::string& error) { return checkOutputTarget("--report", file, error); }

// Tests by really opening the file, which also covers permissions and missing parent folders.
bool checkOutputTarget(const std::string& option, const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Tested first so that a directory gets a plain message instead of a failed open.
    if (std::filesystem::is_directory(file, ec)) {
        error = option + " " + file.string() + ": is a directory, not a file";
        return false;
    }
    // Must be read before the open below, which creates a missing file.
    const bool existed = std::filesystem::exists(file, ec);
    // A failed stream open need not set errno, so it is cleared first; otherwise an older error
    // could be printed as the reason.
    errno = 0;
    // Append mode leaves the contents of an existing file alone, where a plain output open would
    // empty it.
    std::ofstream probe(file, std::ios::app);
    if (!probe) {
        error = option + " " + file.string() + ": cannot be written" + (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    // Closed before the removal, since some platforms refuse to delete an open file.
    probe.close();
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

// When an option is repeated the last one wins, because each simply overwrites its field.
std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    o.dataDir = defaultDataDir();
#ifdef TARVEX_CONTENT_DIR
    o.contentDir = TARVEX_CONTENT_DIR;
#endif
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop's own increment then lands on the next option. For
        // "--width 800 --mute" it moves i from 0 to 1 and the loop goes on at 2. The reference a
        // still names the option, which the messages after this call depend on.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--width" || a == "--height") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            auto n = engine::text::parseInt(*v);
            // The range is tested before the narrowing to int below. 1 and 16384 pass, 0 and 16385
            // do not.
            if (!n || *n < 1 || *n > 16384) {
                error = a + " needs a whole number of pixels from 1 to 16384, not \"" + *v + "\"";
                return std::nullopt;
            }
            (a == "--width" ? o.width : o.height) = static_cast<int>(*n);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--no-interpolation") {
            o.interpolation = false;
        } else if (a == "--frames") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            auto n = engine::text::parseInt(*v);
            // Zero is accepted, and is not the same as leaving the option out, which keeps the
            // field unset.
            if (!n || *n < 0) {
                error = "--frames needs a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = *n;
        } else if (a == "--seconds") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            // No number at all leaves end at the start, and "5s" leaves it at the "s"; both are
            // refused. Writing !(s >= 0) instead of s < 0 also refuses "nan", since comparisons
            // with NaN are false.
            if (end == v->c_str() || *end != '\0' || !(s >= 0)) {
                error = "--seconds needs a number of seconds, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--data-dir") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--input") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.input = *v;
        } else if (a == "--record") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.record = *v;
        } else if (a == "--report") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.report = *v;
        } else if (a == "--seed") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            const unsigned long long s = std::strtoull(v->c_str(), &end, 10);
            // The base is fixed at 10, so "0x10" stops at the "x" and is refused, while "010"
            // means ten.
            if (end == v->c_str() || *end != '\0') {
                error = "--seed needs a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--log-level") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.logLevel = *v;
        } else if (a == "--no-vibration") {
            // Writes the same field as --vibration, so whichever comes later decides.
            o.vibration = false;
        } else if (a == "--vibration") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (*v != "on" && *v != "off") {
                error = "--vibration needs on or off, not \"" + *v + "\"";
                return std::nullopt;
            }
            // Only the exact words on and off get this far, so one comparison settles the value.
            o.vibration = *v == "on";
        } else if (a == "--java-classpath") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.javaClassPath = *v;
        } else if (a == "--bake-navmeshes") {
            o.bakeNavMeshes = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            auto n = engine::text::parseInt(*v);
            // Unlike --frames, zero is refused here.
            if (!n || *n < 1) {
                error = "--levels needs a whole number of levels from 1, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.levels = static_cast<int>(*n);
        } else if (a == "--memory") {
            o.memory = true;
        } else if (a == "--scene") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.scene = *v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.record && o.report) {
        std::error_code ec;
        // Comparing resolved paths catches different spellings of one file: with an existing logs
        // folder, "logs/a.json" and "logs/../logs/a.json" are equal. The weak form is needed
        // because the files may not exist yet.
        if (std::filesystem::weakly_canonical(*o.record, ec) == std::filesystem::weakly_canonical(*o.report, ec)) {
            error = "--record and --report name the same file, " + o.record->string();
            return std::nullopt;
        }
    }
    // Tested here and not in the loop, so --levels may stand before --autoplay.
    if (o.levels && !o.autoplay) {
        error = "--levels is the number of levels --autoplay plays";
        return std::nullopt;
    }
    if (o.memory && !o.autoplay) {
        error = "--memory adds the resident memory to the lines --autoplay prints";
        return std::nullopt;
    }
    // A headless run has no picture to save.
    if (o.headless && o.screenshot) {
        error = "--screenshot draws a picture and cannot be combined with --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace tarvex_app
