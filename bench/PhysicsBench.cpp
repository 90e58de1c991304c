// The cost of the physics module: one step of a busy room (and of two and four copies of it side
// by side), the two queries the game makes most (the tap / aim ray and the bullet sweep) among
// level geometry of 1,000 static colliders, and one walking move of the player's capsule
// through such a level.
//
// Goals: a step of one room (300 dynamic boxes, 50 capsules, 1,000 static colliders) in at most
// 2 ms and at most 1.2 × stepping the same bare Bullet world, the two timed in turns; four rooms
// in at most 4.4 × one room; a closest-hit ray in at most 3 µs; a sphere cast in at most 6 µs; a
// capsule move in at most 20 µs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxPairAlgorithm.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr float kStep = 0.02f;     ///< the game's fixed step
constexpr int kTilesX = 40;        ///< static floor tiles across one room
constexpr int kTilesZ = 25;        ///< static floor tiles deep (40 × 25 = 1,000)
constexpr int kBoxes = 300;        ///< dynamic boxes per room
constexpr int kCapsules = 50;      ///< dynamic capsules per room
constexpr int kBodies = kBoxes + kCapsules;
constexpr int kStepsPerRun = 150;  ///< steps timed after each fresh drop (3 s: fall, land, pile)

/// How far along x room `room` of a row of copies lies: the copies' floors meet edge to edge.
float roomShift(int room) { return static_cast<float>(room * kTilesX); }

/// Where dynamic body i of a room starts: a loose cloud over the middle of its floor.
engine::Vec3 dropPoint(int i, int room = 0) {
    return {static_cast<float>(i % 10) * 1.5f - 7.0f + roomShift(room), 2.0f + static_cast<float>(i / 100) * 2.0f,
            static_cast<float>((i / 10) % 10) * 1.5f - 7.0f};
}
engine::Vec3 tilePoint(int x, int z, int room = 0) {
    return {static_cast<float>(x) - kTilesX * 0.5f + roomShift(room), -0.5f, static_cast<float>(z) - kTilesZ * 0.5f};
}

/// `rooms` copies of the room built from engine components.
struct EngineRoom {
    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};
    std::vector<engine::Rigidbody*> bodies;  ///< the dynamic bodies, room by room in drop order

    explicit EngineRoom(int rooms, bool withBodies = true) {
        for (int r = 0; r < rooms; ++r) {
            for (int x = 0; x < kTilesX; ++x) {
                for (int z = 0; z < kTilesZ; ++z) {
                    engine::SceneObject& o = runtime.createObject("Tile");
                    o.transform().setPosition(tilePoint(x, z, r));
                    o.addComponent<engine::BoxCollider>();
                }
            }
            if (!withBodies) continue;
            for (int i = 0; i < kBodies; ++i) {
                engine::SceneObject& o = runtime.createObject("Body");
                o.transform().setPosition(dropPoint(i, r));
                if (i < kBoxes) {
                    o.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
                } else {
                    auto& c = o.addComponent<engine::CapsuleCollider>();
                    c.setRadius(0.3f);
                    c.setHeight(1.8f);
                }
                bodies.push_back(&o.addComponent<engine::Rigidbody>());
            }
        }
        world.simulatePhysics(kStep);  // places the colliders
    }
    void step() { world.simulatePhysics(kStep); }
    engine::Vec3 position(std::size_t i) const { return bodies[i]->transform().position(); }
    float speed(std::size_t i) const { return engine::length(bodies[i]->velocity()); }
};

/// The same rooms as a bare Bullet world, set up as the engine sets up its own: static tiles
/// asleep in the broadphase's fixed set and never paired with each other, pairs sorted by proxy
/// id before the narrowphase, box pairs through the engine's look-ahead box test. So the two differ by the engine's own bookkeeping only.
struct BareRoom {
    btDefaultCollisionConfiguration config;
    engine::BoxPairAlgorithm::CreateFunc boxPairs;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tile{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape box{btVector3(0.25f, 0.25f, 0.25f)};
    btCapsuleShape capsule{0.3f, 1.2f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareRoom(int rooms) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxPairs);
        constexpr int kStatic = btBroadphaseProxy::StaticFilter;
        for (int r = 0; r < rooms; ++r) {
            for (int x = 0; x < kTilesX; ++x) {
                for (int z = 0; z < kTilesZ; ++z) {
                    auto o = std::make_unique<btCollisionObject>();
                    o->setCollisionShape(&tile);
                    const engine::Vec3 p = tilePoint(x, z, r);
                    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                    o->setActivationState(ISLAND_SLEEPING);
                    world.addCollisionObject(o.get(), kStatic, btBroadphaseProxy::AllFilter ^ kStatic);
                    statics.push_back(std::move(o));
                }
            }
            for (int i = 0; i < kBodies; ++i) {
                btCollisionShape* shape = i < kBoxes ? static_cast<btCollisionShape*>(&box) : &capsule;
                btVector3 inertia;
                shape->calculateLocalInertia(1.0f, inertia);
                auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, shape, inertia));
                const engine::Vec3 p = dropPoint(i, r);
                b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                world.addRigidBody(b.get());
                bodies.push_back(std::move(b));
            }
        }
        broadphase.optimize();
        step();  // as the engine room's placing step
    }
    ~BareRoom() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
    engine::Vec3 position(std::size_t i) const {
        const btVector3& p = bodies[i]->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
    }
    float speed(std::size_t i) const { return bodies[i]->getLinearVelocity().length(); }
};

/// What a drop must have done, or why it did not: every body fell from where it started, came
/// down on its own room's floor (not through it, not off it), and most lie at rest (about 80 %
/// do after the 3 s; the rest still roll or settle on the pile).
template <class Room>
std::string dropProblem(const Room& room, int rooms, const char* which) {
    const std::size_t expected = static_cast<std::size_t>(rooms) * kBodies;
    if (room.bodies.size() != expected) {
        return std::string(which) + ": " + std::to_string(room.bodies.size()) + " bodies, expected " + std::to_string(expected);
    }
    std::size_t resting = 0;
    for (std::size_t i = 0; i < room.bodies.size(); ++i) {
        const int r = static_cast<int>(i) / kBodies;
        const engine::Vec3 start = dropPoint(static_cast<int>(i) % kBodies, r);
        const engine::Vec3 p = room.position(i);
        const bool onFloor = p.y > 0.0f && p.y < start.y - 0.5f && std::fabs(p.x - roomShift(r)) < kTilesX * 0.5f &&
                             std::fabs(p.z) < kTilesZ * 0.5f;
        if (!onFloor) {
            return std::string(which) + ": body " + std::to_string(i) + " ended at (" + std::to_string(p.x) + ", " +
                   std::to_string(p.y) + ", " + std::to_string(p.z) + "), not on its room's floor";
        }
        resting += room.speed(i) < 0.1f ? 1 : 0;
    }
    if (resting * 10 < room.bodies.size() * 7) {
        return std::string(which) + ": only " + std::to_string(resting) + " of " + std::to_string(expected) +
               " bodies at rest after the drop";
    }
    return {};
}

/// Steps the worlds in turns, one step each per round for `kStepsPerRun` rounds, the one going
/// first moving round by round; adds each world's seconds to `seconds`.
void stepInTurns(const std::vector<std::function<void()>>& steps, std::vector<double>& seconds) {
    const std::size_t n = steps.size();
    for (int round = 0; round < kStepsPerRun; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t w = (k + static_cast<std::size_t>(round)) % n;
            const double begin = bench::threadSeconds();
            steps[w]();
            seconds[w] += bench::threadSeconds() - begin;
        }
    }
}

/// A fresh drop of `rooms` rooms, engine and bare Bullet stepped in turns. Adds their seconds
/// to `engineSeconds` and `bareSeconds`; returns what went wrong, or empty.
std::string dropInTurns(int rooms, double& engineSeconds, double& bareSeconds) {
    EngineRoom engineRoom(rooms);
    BareRoom bareRoom(rooms);
    std::vector<double> seconds(2, 0.0);
    stepInTurns({[&] { engineRoom.step(); }, [&] { bareRoom.step(); }}, seconds);
    engineSeconds += seconds[0];
    bareSeconds += seconds[1];
    std::string problem = dropProblem(engineRoom, rooms, "engine");
    return problem.empty() ? dropProblem(bareRoom, rooms, "bare Bullet") : problem;
}

/// The physics step of `rooms` copies of the room, in the engine and in bare Bullet, in turns
/// step by step. Each iteration is one fresh drop (`kStepsPerRun` steps, the iteration's time
/// is the engine's, in CPU time of the thread: bench/ThreadClock.h); building and tearing down
/// are not timed. With more than one room, each
/// iteration also drops one room (engine and bare, in turns), before or after the big drop by
/// turns, for the growth figures.
///
/// Counters: `engine_ms` and `bare_ms` per step of the rooms; `engine_over_bare`; with more
/// than one room, `engine_growth` and `bare_growth` = a step of the rooms ÷ a step of one room.
void BM_PhysicsStep(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    double engine = 0.0, bare = 0.0, engineOne = 0.0, bareOne = 0.0;
    bool oneFirst = false;
    for (auto _ : state) {
        const double before = engine;
        std::string problem;
        if (rooms > 1 && oneFirst) problem = dropInTurns(1, engineOne, bareOne);
        if (problem.empty()) problem = dropInTurns(rooms, engine, bare);
        if (problem.empty() && rooms > 1 && !oneFirst) problem = dropInTurns(1, engineOne, bareOne);
        oneFirst = !oneFirst;
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        state.SetIterationTime(engine - before);
    }
    const double steps = static_cast<double>(state.iterations()) * kStepsPerRun;
    state.counters["engine_ms"] = engine / steps * 1e3;
    state.counters["bare_ms"] = bare / steps * 1e3;
    state.counters["engine_over_bare"] = engine / bare;
    if (rooms > 1) {
        state.counters["engine_growth"] = engine / engineOne;
        state.counters["bare_growth"] = bare / bareOne;
    }
}
BENCHMARK(BM_PhysicsStep)->ArgName("rooms")->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Rays and sweeps over the tiles, from eye height, aimed at the floor some metres ahead.
engine::Vec3 queryOrigin(int i) { return {static_cast<float>(i % 31) - 15.0f, 1.6f, static_cast<float>(i % 17) - 8.0f}; }
constexpr engine::Vec3 kAim{0.3f, -0.4f, 1.0f};  ///< down and ahead

/// Every query is aimed at the floor a few metres ahead. The rays land on the seams between
/// tiles (whole metres along z), where a few slip between two boxes: about 95 % hit.
void reportHits(benchmark::State& state, std::int64_t hits) {
    const double rate = static_cast<double>(hits) / static_cast<double>(state.iterations());
    if (rate < 0.9) {
        state.SkipWithError(("hit the floor in " + std::to_string(rate * 100.0) + " % of the queries, expected 95 % or more").c_str());
        return;
    }
    state.counters["hit_rate"] = rate;
}

void BM_Raycast(benchmark::State& state) {
    EngineRoom room(1, false);
    int i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        auto hit = engine::Physics::raycast(queryOrigin(i++), kAim, 100.0f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    reportHits(state, hits);
}
BENCHMARK(BM_Raycast);

void BM_SphereCast(benchmark::State& state) {
    EngineRoom room(1, false);
    int i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        auto hit = engine::Physics::sphereCast(queryOrigin(i++), 0.1f, kAim, 100.0f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    reportHits(state, hits);
}
BENCHMARK(BM_SphereCast);

/// A level of 1,000 static blocks (low steps, knee-high crates, walls) on a floor, walked by the
/// player's capsule: the walk turns slowly and heads back to the middle near the edge, falls
/// under gravity when airborne and presses down when grounded, as the game's walk does.
void BM_ControllerMove(benchmark::State& state) {
    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};
    runtime.time().setInPhysicsStep(true);
    engine::SceneObject& floor = runtime.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({80, 1, 80});
    constexpr float kHeights[] = {0.2f, 0.5f, 2.0f};
    for (int x = 0; x < kTilesX; ++x) {
        for (int z = 0; z < kTilesZ; ++z) {
            const float h = kHeights[(x * 7 + z * 3) % 3];
            engine::SceneObject& o = runtime.createObject("Block");
            o.transform().setPosition({(static_cast<float>(x) - kTilesX * 0.5f) * 1.6f, h * 0.5f,
                                       (static_cast<float>(z) - kTilesZ * 0.5f) * 1.6f});
            o.addComponent<engine::BoxCollider>().setSize({0.5f, h, 0.5f});
        }
    }
    engine::SceneObject& player = runtime.createObject("Player");
    player.transform().setPosition({0.8f, 1.1f, 0.8f});
    auto& cc = player.addComponent<engine::CharacterController>();
    cc.setRadius(0.3f);
    cc.setHeight(1.8f);
    world.simulatePhysics(kStep);  // places the colliders
    for (int i = 0; i < 10 && !cc.isGrounded(); ++i) cc.move({0, -0.2f, 0});  // onto the floor

    float heading = 0.0f, fall = 0.0f;
    std::int64_t grounded = 0, walls = 0;
    for (auto _ : state) {
        const engine::Vec3 p = player.transform().position();
        heading += 0.05f;
        engine::Vec3 dir{std::cos(heading), 0, std::sin(heading)};
        if (p.x * p.x + p.z * p.z > 15.0f * 15.0f) dir = engine::normalized(engine::Vec3{-p.x, 0, -p.z});
        fall = cc.isGrounded() ? -10.0f : fall - 9.81f * kStep;
        const engine::CollisionFlags flags = cc.move((dir * 5.0f + engine::Vec3{0, fall, 0}) * kStep);
        grounded += cc.isGrounded() ? 1 : 0;
        walls += has(flags, engine::CollisionFlags::Sides) ? 1 : 0;
    }
    const auto moves = static_cast<double>(state.iterations());
    // The walk is on the ground nearly all the time and meets a wall now and then (about one move
    // in nine, so only a long run must have met one).
    if (grounded * 10 < state.iterations() * 9 || (state.iterations() >= 1000 && walls == 0)) {
        state.SkipWithError(("grounded after " + std::to_string(grounded) + " and met a wall in " + std::to_string(walls) +
                             " of " + std::to_string(state.iterations()) + " moves")
                                .c_str());
        return;
    }
    state.counters["grounded"] = static_cast<double>(grounded) / moves;
    state.counters["walls"] = static_cast<double>(walls) / moves;
}
BENCHMARK(BM_ControllerMove);

}  // namespace
