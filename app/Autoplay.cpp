#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "app/GameSession.h"
#include "engine/core/Screen.h"
#include "engine/scene/PointerEvent.h"

namespace tarvex_app {
namespace {

constexpr int kWalkFinger = 1;       ///< the finger on the stick
constexpr int kTapFinger = 2;        ///< the finger that taps
constexpr int kLookEvery = 3;        ///< frames between two looks at the screen (a person's 50 ms)
constexpr int kDragLooks = 4;       ///< looks over which the walking finger is dragged up
constexpr float kDragShare = 0.3f;   ///< how far up it is dragged, as a share of the screen height
constexpr int kPatience = 30;        ///< looks stood in a fight with nothing to shoot before walking on
constexpr int kWanderLooks = 7;     ///< looks of such a walk
constexpr int kStuckLooks = 10;     ///< looks a walking finger holds without progress before it presses again
constexpr float kReach = 4.5f;       ///< metres within which a tap grabs an item, as a player learns it
constexpr float kProgress = 0.01f;   ///< metres the player must move for the walk to count as going

engine::Vec2 screenCentre() {
    return {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
}

/// Where the walking finger is after `frame` frames of its drag.
engine::Vec2 dragPoint(int frame) {
    const float share = kDragShare * static_cast<float>(std::min(frame, kDragLooks)) / kDragLooks;
    const engine::Vec2 c = screenCentre();
    return {c.x, c.y + share * static_cast<float>(engine::Screen::height())};
}

bool shown(const nlohmann::ordered_json& seen, const char* window) {
    const auto& windows = seen["windowsShown"];
    return windows.contains(window) && windows[window].get<bool>();
}

}  // namespace

std::string Autoplay::LevelLine::text() const {
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %.1f s, %lld shots, %g health left", name.c_str(), won ? "won" : "lost", seconds,
                  static_cast<long long>(shots), static_cast<double>(health));
    return line;
}

Autoplay::Autoplay(GameSession& session, int levels) : session_(session), levels_(std::max(levels, 1)) {}

void Autoplay::press(engine::Vec2 at) { session_.runtime().queuePointer({engine::PointerEvent::Type::down, kWalkFinger, at}); }
void Autoplay::move(engine::Vec2 at) { session_.runtime().queuePointer({engine::PointerEvent::Type::move, kWalkFinger, at}); }
void Autoplay::lift(engine::Vec2 at) { session_.runtime().queuePointer({engine::PointerEvent::Type::up, kWalkFinger, at}); }

void Autoplay::tap(engine::Vec2 at) {
    session_.runtime().queuePointer({engine::PointerEvent::Type::down, kTapFinger, at});
    tapping_ = true;
    tapAt_ = at;
}

void Autoplay::walk(const nlohmann::ordered_json& seen) {
    const auto& p = seen["player"]["position"];
    const engine::Vec3 at{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    if (finger_ == Finger::lifted) {
        press(dragPoint(0));
        finger_ = Finger::walking;
        dragFrame_ = 0;
        stuck_ = 0;
        walkedFrom_ = at;
        return;
    }
    if (dragFrame_ < kDragLooks) {
        move(dragPoint(++dragFrame_));
        return;
    }
    if (engine::distance(at, walkedFrom_) > kProgress) {
        walkedFrom_ = at;
        stuck_ = 0;
    } else if (++stuck_ >= kStuckLooks) {
        stand();
    }
}

void Autoplay::stand() {
    if (finger_ == Finger::walking) lift(dragPoint(dragFrame_));
    finger_ = Finger::lifted;
}

bool Autoplay::target(const nlohmann::ordered_json& seen, engine::Vec2& at) {
    for (const auto& enemy : seen["enemies"]) {
        if (!enemy["alive"].get<bool>() || !enemy["onScreen"].get<bool>()) continue;
        at = {enemy["screen"][0].get<float>(), enemy["screen"][1].get<float>()};
        return true;
    }
    return false;
}

bool Autoplay::within(const nlohmann::ordered_json& seen, engine::Vec2& at) {
    for (const auto& item : seen["looseItems"]) {
        if (!item["onScreen"].get<bool>() || item["distance"].get<float>() > kReach) continue;
        at = {item["screen"][0].get<float>(), item["screen"][1].get<float>()};
        return true;
    }
    return false;
}

bool Autoplay::fighting(const nlohmann::ordered_json& seen) {
    for (const auto& zone : seen["zones"]) {
        if (zone["activated"].get<bool>() && !zone["cleared"].get<bool>()) return true;
    }
    return false;
}

void Autoplay::finish(const nlohmann::ordered_json& seen) {
    if (!finished_) {
        LevelLine line;
        line.name = seen["level"].is_object() ? seen["level"]["scene"].get<std::string>() : seen["activeScene"].get<std::string>();
        line.won = seen["result"] == "won";
        line.seconds = seen["scaledSeconds"].get<double>() - levelStart_;
        line.shots = shots_;
        line.health = seen["player"].is_object() ? seen["player"]["health"].get<float>() : 0.0f;
        lines_.push_back(line);
        finished_ = true;
        pressed_ = false;
        if (onLine) onLine(line);
    }
    if (done() || pressed_ || !shown(seen, "Result")) return;
    for (const auto& button : seen["buttons"]) {
        if (!button["interactable"].get<bool>()) continue;
        const auto& r = button["rect"];
        tap({r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2});
        pressed_ = true;
        return;
    }
}

void Autoplay::beforeFrame() {
    if (tapping_) {
        session_.runtime().queuePointer({engine::PointerEvent::Type::up, kTapFinger, tapAt_});
        tapping_ = false;
        return;
    }
    if (done()) {
        stand();
        return;
    }
    if (frame_++ % kLookEvery != 0) return;
    const nlohmann::ordered_json seen = session_.reportFields();
    if (shotPending_) {
        if (seen["held"] == "Weapon") ++shots_;
        shotPending_ = false;
    }
    const bool inLevel = seen["level"].is_object() && seen["player"].is_object();
    if (shown(seen, "Menu")) {
        // The menu waits for a press: the walking finger's dismisses it and walks on.
        if (inLevel) walk(seen);
        return;
    }
    if (!seen["result"].is_null()) {
        stand();
        if (inLevel) finish(seen);
        return;
    }
    if (!inLevel) return;
    if (finished_ || !started_) {
        // A level has started (the next one, or the same again after a loss).
        finished_ = false;
        started_ = true;
        levelStart_ = seen["scaledSeconds"].get<double>();
        shots_ = 0;
        waited_ = 0;
        wander_ = 0;
    }
    if (!seen["player"]["isAlive"].get<bool>()) {
        stand();
        return;
    }
    engine::Vec2 at;
    if (seen["held"].is_null() && within(seen, at)) {
        // An empty hand picks up what lies within reach: a pistol, or something to throw.
        if (finger_ == Finger::walking) {
            stand();
            return;
        }
        tap(at);
        return;
    }
    if (!fighting(seen)) {
        waited_ = 0;
        walk(seen);
        return;
    }
    if (target(seen, at)) {
        waited_ = 0;
        wander_ = 0;
        if (finger_ == Finger::walking) {
            stand();
            return;
        }
        const bool pistol = seen["held"] == "Weapon";
        if (pistol && !seen["weaponReady"].get<bool>()) return;
        shotPending_ = pistol;
        tap(at);
        return;
    }
    // A fight with no enemy in view: stand while they come, then walk on a little.
    if (wander_ > 0) {
        --wander_;
        walk(seen);
        return;
    }
    stand();
    if (++waited_ >= kPatience) {
        waited_ = 0;
        wander_ = kWanderLooks;
    }
}

}  // namespace tarvex_app
