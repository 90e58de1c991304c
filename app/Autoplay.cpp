#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/GameSession.h"
#include "engine/core/Screen.h"
#include "engine/scene/PointerEvent.h"

namespace tarvex_app {
namespace {

constexpr int kWalkFinger = 1;            ///< the finger on the stick
constexpr int kTapFinger = 2;             ///< the finger that taps
constexpr float kDragShare = 0.3f;        ///< how far the stick is pushed, as a share of the screen height
constexpr double kDragSeconds = 0.1;      ///< real seconds the walking finger takes to reach its push
constexpr double kStuckSeconds = 0.5;     ///< real seconds pushing without progress before it presses again
constexpr float kProgress = 0.01f;        ///< metres the player must move for the walk to count as going
constexpr double kTapGap = 0.1;           ///< real seconds between two taps at the least
constexpr double kPatienceSeconds = 1.5;  ///< real seconds stood in a fight with nothing in view before walking on
constexpr double kWanderSeconds = 0.35;   ///< real seconds of such a walk
constexpr double kDodgeSeconds = 0.8;     ///< game seconds a dodge lasts at the most
constexpr float kDodgeMetres = 1.0f;      ///< how far a dodge takes the player from where the shot was aimed
constexpr double kBackSeconds = 1.2;      ///< game seconds of backing off to bring a shooter into view
constexpr double kSidestepSeconds = 0.4;  ///< real seconds of a step aside after walking into something
constexpr float kDoorNear = 12.0f;        ///< metres from an open door within which the walk heads for its doorway
constexpr float kReach = 4.5f;            ///< metres within which a tap grabs an item, as a player learns it
constexpr float kBulletSpeed = 30.0f;     ///< metres per game second of the pistol's bullet, as a player learns it
constexpr double kLandMargin = 0.15;      ///< game seconds past the bullet's flight before a miss is called
constexpr double kVelocityWindow = 0.1;   ///< game seconds over which an enemy's motion across the view is measured
constexpr float kMaxLead = 250.0f;        ///< pixels, at most, that a shot is aimed ahead

/// Where shots are aimed, in metres beside and above the chest at the enemy's distance: first a
/// little above it (a bullet starts below the eye, so one aimed at the chest over a low wall can
/// clip the wall), then, each miss in a row, the next place.
constexpr std::array<engine::Vec2, 5> kAimAside{{{0.0f, 0.15f}, {0.0f, 0.25f}, {0.2f, 0.1f}, {-0.2f, 0.1f}, {0.0f, -0.1f}}};

engine::Vec2 screenCentre() {
    return {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
}

bool shown(const nlohmann::ordered_json& seen, const char* window) {
    const auto& windows = seen["windowsShown"];
    return windows.contains(window) && windows[window].get<bool>();
}

engine::Vec2 screenOf(const nlohmann::ordered_json& entry) { return {entry["screen"][0].get<float>(), entry["screen"][1].get<float>()}; }

constexpr float kRadians = 3.14159265f / 180.0f;

/// Pixels from the middle of the picture to its top edge over the tangent of half the vertical
/// field of view (`fov` degrees): the picture's focal length in pixels.
float focalPixels(float fov) { return static_cast<float>(engine::Screen::height()) * 0.5f / std::tan(fov * 0.5f * kRadians); }

/// The player's field of view as the screen shows it (90 degrees before one is known).
float fieldOfView(const nlohmann::ordered_json& seen) { return seen["player"]["fov"].is_number() ? seen["player"]["fov"].get<float>() : 90.0f; }

/// Which way a point on the screen at pixel column `x` lies from the player, in radians about
/// the vertical (the player's own turning taken out, so a still enemy keeps its bearing).
float bearingOf(float x, const nlohmann::ordered_json& seen) {
    const float heading = seen["player"]["heading"].get<float>() * kRadians;
    return heading + std::atan((x - static_cast<float>(engine::Screen::width()) / 2) / focalPixels(fieldOfView(seen)));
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
    tappedAt_ = now_;
}

void Autoplay::steer(Push push, const Seen& seen) {
    const auto& p = seen["player"]["position"];
    const engine::Vec3 at{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    const engine::Vec2 centre = screenCentre();
    if (!walking_) {
        press(centre);
        walking_ = true;
        fingerAt_ = centre;
        walkedFrom_ = at;
        progressAt_ = now_;
        return;
    }
    // The finger glides toward its push at the pace of a person's drag.
    const float reach = kDragShare * static_cast<float>(engine::Screen::height());
    const engine::Vec2 target{centre.x + push.x * reach, centre.y + push.y * reach};
    const engine::Vec2 toward{target.x - fingerAt_.x, target.y - fingerAt_.y};
    const float left = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    if (left > 0.5f) {
        const float step = std::max(1.0f, reach * static_cast<float>(std::max(now_ - lookedAt_, 1.0 / 240) / kDragSeconds));
        fingerAt_ = left <= step ? target : engine::Vec2{fingerAt_.x + toward.x * step / left, fingerAt_.y + toward.y * step / left};
        move(fingerAt_);
        progressAt_ = now_;
        walkedFrom_ = at;
        return;
    }
    if (engine::distance(at, walkedFrom_) > kProgress) {
        walkedFrom_ = at;
        progressAt_ = now_;
    } else if (now_ - progressAt_ >= kStuckSeconds) {
        // Walked into something: lift, press again and step aside (each time the other side).
        stand();
        stuckAt_ = now_;
        stuckSide_ = -stuckSide_;
    }
}

void Autoplay::walkOn(const Seen& seen) {
    if (now_ - stuckAt_ < kSidestepSeconds) {
        steer({stuckSide_, 0.2f}, seen);
        return;
    }
    // An open door near ahead: steer for its doorway, as a person lines up with it.
    Push push{0, 1};
    for (const auto& door : seen["doors"]) {
        if (!door["open"].get<bool>() || door["screen"].is_null() || door["distance"].get<float>() > kDoorNear) continue;
        const float half = static_cast<float>(engine::Screen::width()) / 2;
        push.x = std::clamp((screenOf(door).x - half) / half * 2.0f, -1.0f, 1.0f);
        break;
    }
    steer(push, seen);
}

void Autoplay::stand() {
    if (walking_) lift(fingerAt_);
    walking_ = false;
}

bool Autoplay::aim(const Seen& seen, engine::Vec2& at, const Seen*& enemy) const {
    for (const auto& e : seen["enemies"]) {
        if (!e["alive"].get<bool>() || !e["onScreen"].get<bool>()) continue;
        at = screenOf(e);
        const float distance = e["distance"].get<float>();
        const float focal = focalPixels(fieldOfView(seen));
        // Ahead of where it is going (its bearing turning) by the bullet's flight...
        if (auto s = sightings_.find(e["name"].get<std::string>()); s != sightings_.end()) {
            const float heading = seen["player"]["heading"].get<float>() * kRadians;
            const float ahead = bearingOf(at.x, seen) + s->second.turning * distance / kBulletSpeed - heading;
            const float x = static_cast<float>(engine::Screen::width()) / 2 + focal * std::tan(std::clamp(ahead, -1.4f, 1.4f));
            at.x = std::clamp(x, at.x - kMaxLead, at.x + kMaxLead);
        }
        // ...and aside after misses.
        const engine::Vec2 aside = kAimAside[static_cast<std::size_t>(misses_) % kAimAside.size()];
        const float perMetre = focal / std::max(distance, 0.5f);
        at = {at.x + aside.x * perMetre, at.y + aside.y * perMetre};
        enemy = &e;
        return true;
    }
    return false;
}

bool Autoplay::within(const Seen& seen, engine::Vec2& at) {
    for (const auto& item : seen["looseItems"]) {
        if (!item["onScreen"].get<bool>() || item["distance"].get<float>() > kReach) continue;
        at = screenOf(item);
        return true;
    }
    return false;
}

bool Autoplay::fighting(const Seen& seen) {
    for (const auto& zone : seen["zones"]) {
        if (zone["activated"].get<bool>() && !zone["cleared"].get<bool>()) return true;
    }
    return false;
}

void Autoplay::finish(const Seen& seen) {
    if (!finished_) {
        LevelLine line;
        line.name = seen["level"].is_object() ? seen["level"]["scene"].get<std::string>() : seen["activeScene"].get<std::string>();
        line.won = seen["result"] == "won";
        line.seconds = game_ - levelStart_;
        line.shots = shots_;
        line.health = seen["player"].is_object() ? seen["player"]["health"].get<float>() : 0.0f;
        lines_.push_back(line);
        finished_ = true;
        pressed_ = false;
        if (onLine) onLine(line);
    }
    if (done() || pressed_ || !shown(seen, "Result") || now_ - tappedAt_ < kTapGap) return;
    for (const auto& button : seen["buttons"]) {
        if (!button["interactable"].get<bool>()) continue;
        const auto& r = button["rect"];
        tap({r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2});
        pressed_ = true;
        return;
    }
}

void Autoplay::startLevel(const Seen& seen) {
    finished_ = false;
    started_ = true;
    levelStart_ = game_;
    shots_ = 0;
    health_ = seen["player"]["health"].get<float>();
    shotsHeard_ = seen["shots"].get<std::int64_t>();
    hurtAt_ = heardAt_ = dodgeUntil_ = backUntil_ = -1e9;
    standSince_ = wanderUntil_ = -1;
    sightings_.clear();
    shotOut_ = {};
    misses_ = 0;
}

void Autoplay::watch(const Seen& seen) {
    // Hit: the hearts and the red flash show it.
    const float health = seen["player"]["health"].get<float>();
    if (health < health_) hurtAt_ = game_;
    health_ = health;
    // A shot heard that the player did not fire came from an enemy, at the player.
    const std::int64_t heard = seen["shots"].get<std::int64_t>();
    if (heard - shotsHeard_ > (shotPending_ ? 1 : 0)) heardAt_ = game_;
    shotsHeard_ = heard;
    // Where each enemy is going on the screen.
    for (const auto& e : seen["enemies"]) {
        const std::string name = e["name"].get<std::string>();
        if (!e["alive"].get<bool>() || !e["onScreen"].get<bool>()) {
            sightings_.erase(name);
            continue;
        }
        const float bearing = bearingOf(screenOf(e).x, seen);
        auto [s, fresh] = sightings_.try_emplace(name, Sighting{bearing, 0, game_});
        if (fresh) continue;
        const double dt = game_ - s->second.gameSeconds;
        if (dt < kVelocityWindow) continue;
        s->second.turning = static_cast<float>((bearing - s->second.bearing) / dt);
        s->second.bearing = bearing;
        s->second.gameSeconds = game_;
    }
    // The last shot: did it hurt whom it was aimed at?
    if (!shotOut_.enemy.empty() && game_ >= shotOut_.landsBy) {
        bool hit = true;
        for (const auto& e : seen["enemies"]) {
            if (e["name"] == shotOut_.enemy) hit = !e["alive"].get<bool>() || e["health"].get<float>() < shotOut_.health;
        }
        misses_ = hit ? 0 : misses_ + 1;
        shotOut_ = {};
    }
}

void Autoplay::play(const Seen& seen) {
    if (!seen["player"]["isAlive"].get<bool>()) {
        stand();
        return;
    }
    const bool canTap = !tapping_ && now_ - tappedAt_ >= kTapGap;
    engine::Vec2 at;
    if (seen["held"].is_null() && within(seen, at)) {
        // An empty hand picks up what lies within reach: a pistol, or something to throw.
        if (walking_) {
            stand();
        } else if (canTap) {
            tap(at);
        }
        return;
    }
    if (!fighting(seen)) {
        standSince_ = -1;
        walkOn(seen);
        return;
    }
    const Seen* enemy = nullptr;
    const bool inView = aim(seen, at, enemy);
    const auto& p = seen["player"]["position"];
    const engine::Vec3 standing{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    if (heardAt_ == game_) {
        // Step back and aside, each time the other side, out of where the shot was aimed.
        dodgeSide_ = -dodgeSide_;
        dodgeUntil_ = game_ + kDodgeSeconds;
        dodgeFrom_ = standing;
    }
    // Hit or shot at with nobody in view: back off the way it came until the shooter shows.
    if (!inView && (hurtAt_ == game_ || heardAt_ == game_)) backUntil_ = game_ + kBackSeconds;
    if (inView) backUntil_ = -1e9;
    const bool dodging = game_ < dodgeUntil_ && engine::distance(standing, dodgeFrom_) < kDodgeMetres;
    if (inView) {
        standSince_ = -1;
        const bool pistol = seen["held"] == "Weapon";
        const bool ready = !pistol || (seen["weaponReady"].get<bool>() && shotOut_.enemy.empty());
        if (dodging) {
            steer({0.7f * dodgeSide_, -0.7f}, seen);
        } else if (walking_) {
            stand();
            return;
        }
        if (!ready || !canTap) return;
        shotPending_ = pistol;
        if (pistol) {
            const float distance = (*enemy)["distance"].get<float>();
            shotOut_ = {(*enemy)["name"].get<std::string>(), (*enemy)["health"].get<float>(), game_ + distance / kBulletSpeed + kLandMargin};
        }
        tap(at);
        return;
    }
    if (dodging) {
        steer({0.7f * dodgeSide_, -0.7f}, seen);
        return;
    }
    if (game_ < backUntil_) {
        standSince_ = -1;
        steer({0, -1}, seen);
        return;
    }
    // A fight with no enemy in view: stand while they come, then walk on a little.
    if (now_ < wanderUntil_) {
        walkOn(seen);
        return;
    }
    if (walking_) {
        stand();
        return;
    }
    if (standSince_ < 0) standSince_ = now_;
    if (now_ - standSince_ >= kPatienceSeconds) {
        standSince_ = -1;
        wanderUntil_ = now_ + kWanderSeconds;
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
    const Seen seen = session_.reportFields();
    lookedAt_ = now_;
    now_ = seen["realSeconds"].get<double>();
    game_ = seen["scaledSeconds"].get<double>();
    const bool inLevel = seen["level"].is_object() && seen["player"].is_object();
    if (shotPending_) {
        if (seen["held"] == "Weapon") ++shots_;
    }
    if (shown(seen, "Menu")) {
        // The menu waits for a press: the walking finger's dismisses it and walks on.
        if (inLevel) walkOn(seen);
        shotPending_ = false;
        return;
    }
    if (!seen["result"].is_null()) {
        stand();
        if (inLevel) finish(seen);
        shotPending_ = false;
        return;
    }
    if (!inLevel) {
        shotPending_ = false;
        return;
    }
    if (finished_ || !started_) startLevel(seen);
    watch(seen);
    shotPending_ = false;
    play(seen);
}

}  // namespace tarvex_app
