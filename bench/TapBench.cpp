// A tap handled end to end in the shipped first level: the click relayed by the input manager
// to the interaction controller, then either an empty-hand tap (the camera ray within reach,
// the crate it hits frozen, the grab lock taken, the hand told, the pull-in's first pass) or a
// tap with the starting pistol (the action burst started, the aim ray, the bullet made, the
// cooldown started).
//
// Goal: at most 20 µs a tap, either kind.
//
// Only the relay call is timed (thread CPU time, bench/ThreadClock.h). Between taps, untimed:
// the pull-in is run to its end and the crate put back on the floor where it stood; the pistol's
// cooldown is shortened to a few milliseconds in a copy of the content so it is ready again
// after a few frames. Each timed tap is checked to have done its work (a pull-in under way, one
// more shot), so a tap that missed cannot look fast.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/GameSession.h"
#include "bench/ThreadClock.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/input/InputManager.h"
#include "src/items/Item.h"
#include "src/items/Weapon.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "engine/core/Screen.h"
#include "src/visual/CameraManager.h"

namespace {

using Tarvex::Runtime::CharacterSystem::InteractionController;
using Tarvex::Runtime::CharacterSystem::Weapon;

constexpr int kTaps = 200;  ///< taps timed per run

/// A temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const char* tag) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string("tarvex-tapbench-") + tag + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;  ///< empty when it could not be made
};

/// The first level running headless, on a copy of the content with a quick pistol cooldown.
struct Level {
    TempDir content{"content"};
    TempDir data{"data"};
    std::unique_ptr<tarvex_app::GameSession> session;
    std::string error;  ///< why it is not running, or empty

    Level() {
        if (content.path().empty() || data.path().empty()) {
            error = "cannot make the temporary folders";
            return;
        }
        std::filesystem::copy(TARVEX_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
        std::ofstream(content.path() / "data" / "items" / "PistolData.json")
            << R"({"type": "WeaponData", "bulletRadius": 0.05, "bulletSpeed": 30, "bulletDamage": 10, "ammo": 7,
                   "recoilTime": 0.001, "returnTime": 0.001, "bulletPrefab": "templates/items/Bullet.json",
                   "bulletExplosion": "templates/items/BulletHit.json"})";
        session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{content.path(), data.path(), 1});
        if (!session->start()) {
            error = "the game did not start";
            return;
        }
        if (!runUntil([] { return character() != nullptr; })) error = "the level's player never registered";
        frames(2);
    }

    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) session->backend().step();
        return done();
    }
    void frames(int n) { session->backend().runFrames(n); }

    static Tarvex::Runtime::CharacterSystem::Character* character() {
        LevelBuilder* builder = LevelBuilder::Instance();
        auto* level = builder ? builder->Level() : nullptr;
        return level ? level->GetCharacter() : nullptr;
    }
    static InteractionController& interaction() { return *character()->GetInteractionController(); }
    static engine::Camera& camera() { return *Orbin::CameraSystem::CameraManager::Instance()->GameplayCamera(); }

    /// One click relayed as the touch surface relays it; returns its thread CPU seconds.
    static double tap(const engine::Vec2& at) {
        engine::PointerEventData click;
        click.pointerId = 1;
        click.position = at;
        click.pressPosition = at;
        auto& entry = (*Orbin::InputSystem::InputManager::Instance())[Orbin::InputSystem::PointerEventTriggerType::PointerClick];
        const double begin = bench::threadSeconds();
        entry.OnTrigger(click);
        return bench::threadSeconds() - begin;
    }

    /// The level's object of that name, depth first through the loaded scenes.
    engine::SceneObject* named(const std::string& name) const { return session->runtime().findObjectNamed(name); }
};

void BM_TapGrabStart(benchmark::State& state) {
    Level level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    InteractionController& interaction = Level::interaction();
    // Empty the hand: the starting pistol is put away.
    if (auto* held = interaction.Interactable()) {
        engine::SceneObject& pistol = held->ItemTransform().object();
        interaction.ThrowInteractable();
        level.session->runtime().destroy(pistol);
    }
    engine::SceneObject* crate = level.named("ItemCrate1");
    if (!crate) {
        state.SkipWithError("the first level has no ItemCrate1");
        return;
    }
    level.frames(120);  // the crate settles
    const engine::Vec3 home = crate->transform().position();
    const engine::Quat homeTurn = crate->transform().rotation();
    auto* body = crate->getComponent<engine::Rigidbody>();
    auto* collider = crate->getComponent<engine::Collider>();

    double total = 0.0;  // seconds over every timed tap
    for (auto _ : state) {
        double seconds = 0.0;
        for (int i = 0; i < kTaps; ++i) {
            const engine::Vec3 p = Level::camera().worldToScreenPoint(crate->transform().transformPoint({0, 0.25f, 0}));
            seconds += Level::tap({p.x, p.y});
            if (!interaction.IsPulling()) {
                state.SkipWithError("a tap on the crate started no pull-in");
                return;
            }
            // Untimed: let it arrive, let it go, put it back.
            level.runUntil([&] { return !interaction.IsPulling(); });
            interaction.ThrowInteractable();
            body->movePosition(home);
            body->moveRotation(homeTurn);
            collider->setEnabled(true);
            level.frames(1);
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["tap_us"] = total * 1e6 / static_cast<double>(kTaps * state.iterations());
}
BENCHMARK(BM_TapGrabStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TapShot(benchmark::State& state) {
    Level level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    InteractionController& interaction = Level::interaction();
    auto* pistol = dynamic_cast<Weapon*>(interaction.Interactable());
    if (!pistol) {
        state.SkipWithError("the player does not start with the pistol");
        return;
    }
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
    double total = 0.0;  // seconds over every timed tap
    for (auto _ : state) {
        double seconds = 0.0;
        for (int i = 0; i < kTaps; ++i) {
            const std::int64_t before = Weapon::ShotsFired();
            seconds += Level::tap(centre);
            if (Weapon::ShotsFired() != before + 1) {
                state.SkipWithError("a tap with the pistol fired no shot");
                return;
            }
            level.runUntil([&] { return !pistol->IsOnCooldown(); });
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["tap_us"] = total * 1e6 / static_cast<double>(kTaps * state.iterations());
}
BENCHMARK(BM_TapShot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
