/*
 * Each written entry goes first to every live capture, then to stderr if printing is on and the
 * level is high enough. Captures register their own address in a shared list for as long as they
 * live, which is how write finds them.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine::log {
namespace {

Level g_printLevel = Level::info;
bool g_printing = true;
std::vector<Capture*> g_captures;

const char* levelName(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warning: return "warning";
        case Level::error: return "error";
    }
    return "?";
}

}  // namespace

void setPrintLevel(Level level) { g_printLevel = level; }
void setPrinting(bool on) { g_printing = on; }
Level printLevel() { return g_printLevel; }

// The match is exact and lower case; on failure `out` keeps its old value.
bool parseLevel(std::string_view text, Level& out) {
    for (Level l : {Level::debug, Level::info, Level::warning, Level::error}) {
        if (text == levelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

void write(Level level, std::string_view message) {
    for (Capture* c : g_captures) c->entries_.push_back({level, std::string(message)});
    if (g_printing && level >= g_printLevel) {
        // A string_view need not end in a NUL, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
    }
}

Capture::Capture() { g_captures.push_back(this); }
// Removal is by address, so captures may end in any order.
Capture::~Capture() { std::erase(g_captures, this); }

bool Capture::contains(std::string_view text, Level level) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level >= level && e.message.find(text) != std::string::npos;
    });
}

int Capture::count(Level level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
}

}  // namespace engine::log
