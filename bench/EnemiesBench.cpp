// Ranged enemies awake in one level (50, 100 and 200 of them): the frame's work for their
// agents, their range and sight tests, their bone bodies and bullets, and their animation, and
// how it grows with the crowd.
//
// The arena is level-sized (a 40 × 60 m floor, walls round it, cover and pillars inside), its
// navigation mesh baked from that static geometry. Under one GameZone stand the ranged enemies
// built as a level's are: the root in code (tag "Enemy", a capsule, a kinematic body, an agent,
// RangedEnemy with its EnemyData and fire point), the model from templates/anim/EnemyBody.json
// (15 bones with kinematic bodies and joints, the Ragdoll, the animator) with
// EnemyAnimatorController and EnemyPistolHold added, and the pistol of
// templates/items/Pistol.json hung in front of the body as the held item. The player is a
// Character with its walking capsule, registered with a LevelController as the game registers
// it. The player walks into the zone's trigger, the enemies walk to their fire points, and then
// the player runs round a loop in the middle of the arena while they chase, aim and shoot.
//
// Timed by hand, in CPU time of the thread, at time scale 1 and 1/60 s frames, each part in every
// frame of the one run: the physics slot (from the first enemy's physicsStep(), through the
// crowd's step, to the end of the simulation and its notifications: range and sight tests,
// destinations, agents, the kinematic bone bodies following their bones, the bullets' sweeps;
// also split at the crowd's start and end into the components' step, the crowd and the
// simulation), the enemies' update pass (the agent glued to an aiming body, the animator's speed, the
// pistols' sway and recoil) and the animation pass (200 animators with the right-arm IK on the
// pistol's grip). Afterwards every enemy must be alive and FireReady, the chasers must have
// moved, enemies must have cast their sight rays (seen as shots by many different enemies) and
// bullets must have been fired, or the run fails.
//
// Sizes: BM_RangedEnemies/enemies:N builds the arena with N enemies (10 abreast, N / 10 rows)
// and, in turns with it, one with 50 (bench/SizedTurns.h), each iteration a fresh arena of
// each; `growth` is a frame of N over a frame of 50, timed within the run. With cold:1 the
// caches are evicted before every timed frame of both (bench/CacheEviction.h), so the growth
// shows the work without the small arena's advantage of staying in the caches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/CacheEviction.h"
#include "bench/SizedTurns.h"
#include "bench/ThreadClock.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/path/PathCart.h"
#include "engine/path/WaypointPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/character/Character.h"
#include "src/character/CharacterData.h"
#include "src/enemies/EnemyAnimatorController.h"
#include "src/enemies/EnemyAnimatorData.h"
#include "src/enemies/EnemyData.h"
#include "src/enemies/EnemyPistolHold.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/RangedEnemy.h"
#include "src/items/Weapon.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/visual/CameraManager.h"

namespace {

using engine::Quat;
using engine::Vec3;
using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::CharacterSystem::CharacterData;
using Tarvex::Runtime::CharacterSystem::Enemy;
using Tarvex::Runtime::CharacterSystem::EnemyAnimatorController;
using Tarvex::Runtime::CharacterSystem::EnemyAnimatorData;
using Tarvex::Runtime::CharacterSystem::EnemyData;
using Tarvex::Runtime::CharacterSystem::EnemyPistolHold;
using Tarvex::Runtime::CharacterSystem::RangedEnemy;
using Tarvex::Runtime::CharacterSystem::Weapon;
using Tarvex::Runtime::LevelSystem::GameZone;
using Tarvex::Runtime::LevelSystem::LevelController;

constexpr int kColumns = 10;              ///< enemies across the arena (a row each 1.5 m along it)
constexpr int kBaseEnemies = 50;          ///< the size the others are timed in turns with
constexpr float kFrame = 1.0f / 60.0f;   ///< the game's frame
constexpr int kTimedFrames = 120;        ///< two seconds of play, timed in each arena
constexpr int kMaxWakeFrames = 900;      ///< to reach the fire points
constexpr float kLoopRadius = 6.0f;      ///< of the player's run, metres
constexpr float kLoopSpeed = 2.5f;       ///< of the player's run, metres / s
const Vec3 kLoopCentre{0, 0, -12};         ///< of the player's run, on the floor

/// Where the timed parts of a frame begin and end, in thread seconds, and their sums.
struct Clock {
    double stepStart = 0, crowdStart = 0, simulationStart = 0, updateStart = 0, animStart = 0;
    double physics = 0, update = 0, animation = 0;  ///< summed over the timed frames
    double components = 0, crowd = 0, simulation = 0;  ///< the physics slot's three parts, summed
    bool timing = false;                               ///< only the timed frames add up
};

/// Made before the enemies, so its hooks open the physics step and the update pass.
class PartsOpen final : public engine::Component {
public:
    Clock* clock = nullptr;  ///< written each step and frame
    void physicsStep() override { clock->stepStart = bench::threadSeconds(); }
    void update() override { clock->updateStart = bench::threadSeconds(); }
};

/// Made after the enemies, so its update closes their update pass.
class UpdateClose final : public engine::Component {
public:
    Clock* clock = nullptr;  ///< written each frame
    void update() override {
        if (clock->timing) clock->update += bench::threadSeconds() - clock->updateStart;
    }
};

/// Registered before the navigation world: the components' physicsStep() are over.
class CrowdOpen final : public engine::FrameSystem {
public:
    explicit CrowdOpen(Clock& c) : clock_(c) {}
    void simulatePhysics(float) override { clock_.crowdStart = bench::threadSeconds(); }

private:
    Clock& clock_;  ///< takes the crowd's start
};

/// Registered between the navigation and physics worlds: the crowd has stepped.
class SimulationOpen final : public engine::FrameSystem {
public:
    explicit SimulationOpen(Clock& c) : clock_(c) {}
    void simulatePhysics(float) override { clock_.simulationStart = bench::threadSeconds(); }

private:
    Clock& clock_;  ///< takes the simulation's start
};

/// Registered after the physics world: closes the physics slot.
class StepClose final : public engine::FrameSystem {
public:
    explicit StepClose(Clock& c) : clock_(c) {}
    void simulatePhysics(float) override {
        if (!clock_.timing) return;
        const double now = bench::threadSeconds();
        clock_.physics += now - clock_.stepStart;
        clock_.components += clock_.crowdStart - clock_.stepStart;
        clock_.crowd += clock_.simulationStart - clock_.crowdStart;
        clock_.simulation += now - clock_.simulationStart;
    }

private:
    Clock& clock_;  ///< holds the step's start
};

/// Registered right before the animation system: opens the animation pass.
class AnimationOpen final : public engine::FrameSystem {
public:
    explicit AnimationOpen(Clock& c) : clock_(c) {}
    void animate(float) override { clock_.animStart = bench::threadSeconds(); }

private:
    Clock& clock_;  ///< takes the pass's start
};

/// Registered right after the animation system: closes the animation pass.
class AnimationClose final : public engine::FrameSystem {
public:
    explicit AnimationClose(Clock& c) : clock_(c) {}
    void animate(float) override {
        if (clock_.timing) clock_.animation += bench::threadSeconds() - clock_.animStart;
    }

private:
    Clock& clock_;  ///< holds the pass's start
};

/// The level: the runtime with the game's worlds in the game's order, the arena, the player and
/// `count` enemies under their zone.
struct Arena {
    explicit Arena(int count) : count(count), lib(TARVEX_CONTENT_DIR) {
        Tarvex::registerGameTypes();
        engine::AudioSystem::setContentRoot(lib.root());
        settings = lib.loadProjectSettings().value_or(engine::ProjectSettings{});
        lib.setSettings(settings);
        runtime = std::make_unique<engine::Runtime>(settings);
        crowdOpen = std::make_unique<CrowdOpen>(clock);
        runtime->addSystem(*crowdOpen);
        auto navSettings = lib.load<engine::NavMeshSettings>("data/nav/NavMeshSettings.json");
        nav = std::make_unique<engine::NavWorld>(*runtime, navSettings ? *navSettings : engine::NavMeshSettings{});
        simulationOpen = std::make_unique<SimulationOpen>(clock);
        runtime->addSystem(*simulationOpen);
        physics = std::make_unique<engine::PhysicsWorld>(*runtime);
        stepClose = std::make_unique<StepClose>(clock);
        runtime->addSystem(*stepClose);
        animationOpen = std::make_unique<AnimationOpen>(clock);
        runtime->addSystem(*animationOpen);
        animation = std::make_unique<engine::AnimationSystem>(*runtime);
        animationClose = std::make_unique<AnimationClose>(clock);
        runtime->addSystem(*animationClose);
    }
    // As a game session ends: the runtime first (its components leave the worlds), then the worlds.
    ~Arena() { runtime.reset(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// Builds everything; empty when it all came up, else what did not.
    std::string build() {
        buildGeometry();
        if (!nav->bake() || nav->polygonCount() < 1) return "the arena baked no navigation mesh";
        if (std::string problem = buildPlayer(); !problem.empty()) return problem;
        auto* open = &runtime->createObject("PartsOpen").addComponent<PartsOpen>();
        open->clock = &clock;
        if (std::string problem = buildEnemies(); !problem.empty()) return problem;
        runtime->createObject("UpdateClose").addComponent<UpdateClose>().clock = &clock;
        return {};
    }

    /// A static box (level geometry: the nav mesh is baked from it).
    void box(const char* name, Vec3 centre, Vec3 size) {
        engine::SceneObject& o = runtime->createObject(name);
        o.transform().setPosition(centre);
        o.addComponent<engine::BoxCollider>().setSize(size);
    }

    void buildGeometry() {
        box("Floor", {0, -0.5f, 0}, {40, 1, 60});
        box("WallWest", {-20.5f, 1.5f, 0}, {1, 3, 60});
        box("WallEast", {20.5f, 1.5f, 0}, {1, 3, 60});
        box("WallSouth", {0, 1.5f, -30.5f}, {42, 3, 1});
        box("WallNorth", {0, 1.5f, 30.5f}, {42, 3, 1});
        // Cover between the enemies and the player's loop, and pillars among the enemies.
        for (int i = 0; i < 4; ++i) box("Cover", {-13.5f + 9.0f * static_cast<float>(i), 0.6f, -4.5f}, {4, 1.2f, 0.6f});
        for (int i = 0; i < 3; ++i) box("Pillar", {-12.0f + 12.0f * static_cast<float>(i), 1.5f, 14.0f}, {0.8f, 3, 0.8f});
    }

    std::string buildPlayer() {
        // The camera manager lends the character its gameplay camera.
        engine::SceneObject& cameras = runtime->createObject("CameraManager");
        cameras.setActive(false);
        auto& manager = cameras.addComponent<Orbin::CameraSystem::CameraManager>();
        manager.gameplayCamera = runtime->createObject("GameplayCamera", &cameras.transform()).addComponent<engine::Camera>();
        cameras.setActive(true);

        runtime->createObject("LevelBuilder").addComponent<LevelBuilder>();
        engine::SceneObject& levelObject = runtime->createObject("Level");
        levelObject.setActive(false);
        auto& path = levelObject.addComponent<engine::WaypointPath>();
        path.waypoints = {{{0, 0, -25}}, {{0, 0, 25}}};
        auto& cart = runtime->createObject("Cart").addComponent<engine::PathCart>();
        cart.path = path;
        level = &levelObject.addComponent<LevelController>();
        level->path = path;
        level->cart = cart;
        levelObject.setActive(true);

        // Outside the zone's trigger until the enemies are to wake.
        engine::SceneObject& p = runtime->createObject("Player");
        p.setActive(false);
        p.setTag("Player");
        p.setLayer(settings.layerIndex("Player"));
        p.transform().setPosition({0, 1.0f, -10});
        auto& capsule = p.addComponent<engine::CharacterController>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        engine::SceneObject& anchor = runtime->createObject("CameraAnchor", &p.transform());
        anchor.transform().setLocalPosition({0, 0.7f, 0});
        player = &p.addComponent<Character>();
        auto data = std::make_shared<CharacterData>();
        data->maxHealth = 1e9f;  // the enemies shoot for as long as the run lasts
        player->characterData = data;
        player->cameraAnchor = anchor.transform();
        p.setActive(true);
        return {};
    }

    std::string buildEnemies() {
        const auto body = lib.loadTemplate("templates/anim/EnemyBody.json");
        const auto pistol = lib.loadTemplate("templates/items/Pistol.json");
        if (!body || !body->root()) return "templates/anim/EnemyBody.json did not load";
        if (!pistol || !pistol->root()) return "templates/items/Pistol.json did not load";
        auto enemyData = std::make_shared<EnemyData>();
        enemyData->maxHealth = 1e9f;  // a stray bullet in the crowd must not thin it out
        auto animatorData = std::make_shared<EnemyAnimatorData>();

        // The zone's trigger lies across the south end; the player walks into it to wake them.
        engine::SceneObject& zoneObject = runtime->createObject("Zone");
        zoneObject.transform().setPosition({0, 1.5f, -27.5f});
        auto& trigger = zoneObject.addComponent<engine::BoxCollider>();
        trigger.setSize({40, 3, 5});
        trigger.setTrigger(true);
        zone = &zoneObject.addComponent<GameZone>();

        for (int row = 0; row * kColumns < count; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Vec3 at{-13.5f + 3.0f * static_cast<float>(column), 0, 1.5f * static_cast<float>(row)};
                engine::SceneObject& root = runtime->createObject("Enemy", &zoneObject.transform());
                root.setActive(false);
                root.setTag("Enemy");
                root.transform().setPosition(at);
                root.transform().setRotation(Quat::fromEuler(0, 180, 0));  // facing the player's side
                auto& capsule = root.addComponent<engine::CapsuleCollider>();
                capsule.setCenter({0, 0.9f, 0});
                capsule.setRadius(0.3f);
                capsule.setHeight(1.8f);
                root.addComponent<engine::Rigidbody>().setKinematic(true);
                auto& agent = root.addComponent<engine::NavMeshAgent>();
                agent.setSpeed(3.0f);
                agent.setAcceleration(8.0f);
                agent.setAngularSpeed(360.0f);
                agent.setStoppingDistance(0.5f);

                engine::SceneObject& model = runtime->instantiate(*body->root(), &root.transform());
                model.addComponent<EnemyAnimatorController>().data = animatorData;
                model.addComponent<EnemyPistolHold>();
                engine::SceneObject& held = runtime->instantiate(*pistol->root(), &root.transform());
                held.transform().setLocalPosition({0.22f, 1.22f, 0.42f});
                held.transform().setLocalRotation(Quat::identity());

                engine::SceneObject& firePoint = runtime->createObject("FirePoint", &root.transform());
                firePoint.transform().setLocalPosition({0, 0, 1.0f});  // 1 m ahead, towards the player

                auto& enemy = root.addComponent<RangedEnemy>();
                enemy.enemyData = enemyData;
                enemy.renderer.reset(model.getComponentInChildren<engine::Renderer>(true));
                enemy.firePoint = firePoint.transform();
                if (!enemy.renderer) return "the enemy body has no renderer";
                root.setActive(true);
                enemies.push_back(&enemy);
            }
        }
        return {};
    }

    /// The player's place on its loop at time t (seconds since it began to run).
    static Vec3 loopPoint(double t) {
        const double a = t * kLoopSpeed / kLoopRadius;
        return kLoopCentre + Vec3{kLoopRadius * static_cast<float>(std::cos(a)), 1.0f, kLoopRadius * static_cast<float>(std::sin(a))};
    }

    /// One frame, the player moved first (untimed) when it runs.
    void frame() {
        if (running) {
            runTime += kFrame;
            player->transform().setPosition(loopPoint(runTime));
        }
        runtime->frame(kFrame);
    }

    int count;  ///< enemies in the zone
    engine::ContentLibrary lib;
    engine::ProjectSettings settings;
    Clock clock;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<CrowdOpen> crowdOpen;
    std::unique_ptr<SimulationOpen> simulationOpen;
    std::unique_ptr<engine::NavWorld> nav;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<StepClose> stepClose;
    std::unique_ptr<AnimationOpen> animationOpen;
    std::unique_ptr<engine::AnimationSystem> animation;
    std::unique_ptr<AnimationClose> animationClose;
    LevelController* level = nullptr;
    Character* player = nullptr;
    GameZone* zone = nullptr;
    std::vector<RangedEnemy*> enemies;  ///< in the order they were made
    bool running = false;               ///< the player runs its loop
    double runTime = 0;                 ///< seconds of the player's run
};

/// Wakes the enemies and waits for all of them at their fire points; empty when they are.
std::string wake(Arena& arena) {
    arena.frame();  // everything starts; the player stands outside the zone
    if (arena.level->GetCharacter() != arena.player) return "the player did not register with the level";
    if (arena.zone->enemies.size() != static_cast<std::size_t>(arena.count)) return "not every enemy registered with the zone";
    arena.player->transform().setPosition({0, 1.0f, -27.5f});  // into the zone's trigger
    for (int i = 0; i < kMaxWakeFrames; ++i) {
        arena.frame();
        int ready = 0;
        for (const RangedEnemy* e : arena.enemies) ready += e->FireReady() ? 1 : 0;
        if (ready == arena.count) break;
    }
    if (arena.zone->Activations() < 1) return "the player's walk into the zone did not activate it";
    int ready = 0;
    for (const RangedEnemy* e : arena.enemies) ready += e->FireReady() ? 1 : 0;
    if (ready != arena.count) return "only " + std::to_string(ready) + " enemies reached their fire points";
    // The player runs its loop from here; the enemies chase it for two seconds before the timing.
    arena.running = true;
    for (int i = 0; i < 120; ++i) arena.frame();
    return {};
}

/// What one arena did over its timed frames, besides the time of its parts (its Clock).
struct Work {
    std::int64_t shots = 0;                    ///< shots fired
    std::set<const RangedEnemy*> shooters;     ///< enemies that went into Recoil
    std::int64_t chaserSamples = 0;            ///< enemies in Idle (chasing), summed over the frames
    std::int64_t movingChasers = 0;            ///< of those, faster than 0.1 m/s
    std::int64_t aimingSamples = 0;            ///< enemies Aiming, summed over the frames
    double chaserSpeed = 0;                    ///< the chasers' agent speeds, summed
};

/// Runs the timed frames of a woken arena, sampling what every enemy does after each frame, and
/// evicting the caches before each when `cold`. Out of line, so that a profile can take the timed
/// frames apart (callgrind --toggle-collect=*runTimed*).
[[gnu::noinline]] void runTimed(Arena& arena, Work& work, bool cold) {
    const std::int64_t shotsBefore = Weapon::ShotsFired();
    std::vector<Enemy::State> last(arena.enemies.size());
    for (std::size_t k = 0; k < arena.enemies.size(); ++k) last[k] = arena.enemies[k]->GetState();
    arena.clock.timing = true;
    for (int f = 0; f < kTimedFrames; ++f) {
        if (cold) bench::evictCaches();
        arena.frame();
        for (std::size_t k = 0; k < arena.enemies.size(); ++k) {
            const RangedEnemy* e = arena.enemies[k];
            const Enemy::State s = e->GetState();
            if (s == Enemy::State::Recoil && last[k] != Enemy::State::Recoil) work.shooters.insert(e);
            last[k] = s;
            if (s == Enemy::State::Aiming) ++work.aimingSamples;
            if (s != Enemy::State::Idle) continue;
            const engine::NavMeshAgent* agent = e->Agent();
            const float speed = agent ? engine::length(agent->velocity()) : 0.0f;
            ++work.chaserSamples;
            work.chaserSpeed += speed;
            work.movingChasers += speed > 0.1f ? 1 : 0;
        }
    }
    arena.clock.timing = false;
    work.shots = Weapon::ShotsFired() - shotsBefore;
}

/// What is wrong with the work of an arena of `count` enemies, or empty: all alive and awake,
/// the chasers walking, sight rays meeting the player (shots from one enemy in 25 at least).
std::string checkWork(const Arena& arena, const Work& work) {
    int alive = 0, ready = 0;
    for (const RangedEnemy* e : arena.enemies) {
        alive += e->IsAlive() ? 1 : 0;
        ready += e->FireReady() ? 1 : 0;
    }
    const double movingShare =
        work.chaserSamples ? static_cast<double>(work.movingChasers) / static_cast<double>(work.chaserSamples) : 0.0;
    const std::size_t fewestShooters = static_cast<std::size_t>(std::max(2, arena.count / 25));
    if (alive != arena.count || ready != arena.count) {
        return std::to_string(alive) + " enemies alive and " + std::to_string(ready) + " FireReady of " + std::to_string(arena.count);
    }
    if (work.chaserSamples == 0 || movingShare < 0.5) {
        return "the chasers hardly moved: " + std::to_string(movingShare) + " of them faster than 0.1 m/s";
    }
    if (work.shots < static_cast<std::int64_t>(fewestShooters) || work.shooters.size() < fewestShooters) {
        return "too few shots among " + std::to_string(arena.count) + ": " + std::to_string(work.shots) + " by " +
               std::to_string(work.shooters.size()) + " enemies";
    }
    return {};
}

void BM_RangedEnemies(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    Clock sized;  // the parts of the sized arenas, summed
    Work sizedWork;
    std::int64_t sizedFrames = 0, shooters = 0, arenas = 0;
    const bench::SizedTurnTotals totals = bench::timeInTurns(state, size, kBaseEnemies, [&](int count, std::string& problem) {
        Arena arena(count);
        if (std::string p = arena.build(); !p.empty()) {
            problem = p;
            return 0.0;
        }
        if (std::string p = wake(arena); !p.empty()) {
            problem = p;
            return 0.0;
        }
        Work work;
        runTimed(arena, work, cold);
        if (std::string p = checkWork(arena, work); !p.empty()) {
            problem = p;
            return 0.0;
        }
        const Clock& c = arena.clock;
        if (count == size) {
            sized.physics += c.physics;
            sized.components += c.components;
            sized.crowd += c.crowd;
            sized.simulation += c.simulation;
            sized.update += c.update;
            sized.animation += c.animation;
            sizedWork.shots += work.shots;
            shooters += static_cast<std::int64_t>(work.shooters.size());
            sizedWork.chaserSamples += work.chaserSamples;
            sizedWork.movingChasers += work.movingChasers;
            sizedWork.aimingSamples += work.aimingSamples;
            sizedWork.chaserSpeed += work.chaserSpeed;
            sizedFrames += kTimedFrames;
            ++arenas;
        }
        return c.physics + c.update + c.animation;
    });
    if (sizedFrames == 0) return;

    const double perFrame = 1e3 / static_cast<double>(sizedFrames);
    const double frameMs = totals.sized * perFrame;
    state.counters["enemies"] = size;
    state.counters["frame_ms"] = frameMs;
    state.counters["per_enemy_us"] = frameMs * 1e3 / size;
    state.counters["physics_ms"] = sized.physics * perFrame;
    state.counters["step_components_ms"] = sized.components * perFrame;
    state.counters["step_crowd_ms"] = sized.crowd * perFrame;
    state.counters["step_simulation_ms"] = sized.simulation * perFrame;
    state.counters["update_ms"] = sized.update * perFrame;
    state.counters["animation_ms"] = sized.animation * perFrame;
    if (size != kBaseEnemies && totals.base > 0) {
        state.counters["growth"] = totals.sized / totals.base;
        state.counters["growth_per_enemy"] = totals.sized / totals.base * kBaseEnemies / size;
    }
    const double frames = static_cast<double>(sizedFrames);
    state.counters["shots_per_s"] = static_cast<double>(sizedWork.shots) / (frames * kFrame);
    state.counters["shooters"] = static_cast<double>(shooters) / static_cast<double>(arenas);  // per arena
    state.counters["chaser_speed"] = sizedWork.chaserSamples ? sizedWork.chaserSpeed / static_cast<double>(sizedWork.chaserSamples) : 0.0;
    state.counters["chasers_moving"] =
        sizedWork.chaserSamples ? static_cast<double>(sizedWork.movingChasers) / static_cast<double>(sizedWork.chaserSamples) : 0.0;
    state.counters["aiming"] = static_cast<double>(sizedWork.aimingSamples) / frames;
}
BENCHMARK(BM_RangedEnemies)
    ->ArgNames({"enemies", "cold"})
    ->ArgsProduct({{50, 100, 200}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
