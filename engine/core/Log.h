#pragma once
// The engine's log: one line per entry on stderr, and every entry kept for readers such as
// tests (LogCapture). Severity filtering applies to the printed lines only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { debug = 0, info = 1, warning = 2, error = 3 };

/// One written entry.
struct Entry {
    Level level;          ///< severity
    std::string message;  ///< the text as written
};

/// Lowest severity that is printed (entries below it are still kept for captures).
void setPrintLevel(Level level);
Level printLevel();

/// Stops (false) or restarts printing every entry; captures still see them all. For tools that
/// judge the log themselves (the fuzzers, which would otherwise print every bad input's error).
void setPrinting(bool on);

/// Parses "debug", "info", "warning" or "error"; false for anything else.
bool parseLevel(std::string_view text, Level& out);

void write(Level level, std::string_view message);
inline void debug(std::string_view message) { write(Level::debug, message); }
inline void info(std::string_view message) { write(Level::info, message); }
inline void warning(std::string_view message) { write(Level::warning, message); }
inline void error(std::string_view message) { write(Level::error, message); }

/// Collects every entry written while it lives (captures nest; each sees all entries).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    /// True when an entry of at least `level` contains `text`.
    bool contains(std::string_view text, Level level = Level::debug) const;
    /// Number of entries of exactly `level`.
    int count(Level level) const;
    void clear() { entries_.clear(); }

private:
    friend void write(Level, std::string_view);
    std::vector<Entry> entries_;  ///< what was written since construction or clear()
};

}  // namespace engine::log
