// The cost of the physics module: one step of a busy room, the two queries the game makes most
// (the tap / aim ray and the bullet sweep) among level geometry of 1,000 static colliders, and
// one walking move of the player's capsule through such a level.
//
// Goals: a step of 300 dynamic boxes, 50 capsules and 1,000 static colliders in at most 2 ms and
// at most 1.3 × stepping the same bare Bullet world (measured side by side below); a closest-hit
// ray in at most 3 µs; a sphere cast in at most 6 µs; a capsule move in at most 20 µs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"

namespace {

constexpr float kStep = 0.02f;     ///< the game's fixed step
constexpr int kTilesX = 40;        ///< static floor tiles across
constexpr int kTilesZ = 25;        ///< static floor tiles deep (40 × 25 = 1,000)
constexpr int kBoxes = 300;        ///< dynamic boxes
constexpr int kCapsules = 50;      ///< dynamic capsules
constexpr int kStepsPerRun = 150;  ///< steps timed after each fresh drop (3 s: fall, land, pile)

/// Where dynamic body i starts: a loose cloud over the middle of the floor.
engine::Vec3 dropPoint(int i) {
    return {static_cast<float>(i % 10) * 1.5f - 7.0f, 2.0f + static_cast<float>(i / 100) * 2.0f,
            static_cast<float>((i / 10) % 10) * 1.5f - 7.0f};
}
engine::Vec3 tilePoint(int x, int z) {
    return {static_cast<float>(x) - kTilesX * 0.5f, -0.5f, static_cast<float>(z) - kTilesZ * 0.5f};
}

/// The room built from engine components.
struct EngineRoom {
    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};

    explicit EngineRoom(bool withBodies) {
        for (int x = 0; x < kTilesX; ++x) {
            for (int z = 0; z < kTilesZ; ++z) {
                engine::SceneObject& o = runtime.createObject("Tile");
                o.transform().setPosition(tilePoint(x, z));
                o.addComponent<engine::BoxCollider>();
            }
        }
        if (!withBodies) return;
        for (int i = 0; i < kBoxes + kCapsules; ++i) {
            engine::SceneObject& o = runtime.createObject("Body");
            o.transform().setPosition(dropPoint(i));
            if (i < kBoxes) {
                o.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
            } else {
                auto& c = o.addComponent<engine::CapsuleCollider>();
                c.setRadius(0.3f);
                c.setHeight(1.8f);
            }
            o.addComponent<engine::Rigidbody>();
        }
    }
};

/// The same room as a bare Bullet world.
struct BareRoom {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tile{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape box{btVector3(0.25f, 0.25f, 0.25f)};
    btCapsuleShape capsule{0.3f, 1.2f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareRoom() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int x = 0; x < kTilesX; ++x) {
            for (int z = 0; z < kTilesZ; ++z) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(&tile);
                const engine::Vec3 p = tilePoint(x, z);
                o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                world.addCollisionObject(o.get());
                statics.push_back(std::move(o));
            }
        }
        for (int i = 0; i < kBoxes + kCapsules; ++i) {
            btCollisionShape* shape = i < kBoxes ? static_cast<btCollisionShape*>(&box) : &capsule;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, shape, inertia));
            const engine::Vec3 p = dropPoint(i);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~BareRoom() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
};

void reportSteps(benchmark::State& state) {
    using benchmark::Counter;
    state.counters["step"] = Counter(kStepsPerRun, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_EngineStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<EngineRoom>(true);
        room->world.simulatePhysics(kStep);  // places the colliders
        state.ResumeTiming();
        for (int i = 0; i < kStepsPerRun; ++i) room->world.simulatePhysics(kStep);
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
    reportSteps(state);
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond);

void BM_BareBulletStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<BareRoom>();
        room->world.stepSimulation(kStep, 0, kStep);
        state.ResumeTiming();
        for (int i = 0; i < kStepsPerRun; ++i) room->world.stepSimulation(kStep, 0, kStep);
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
    reportSteps(state);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond);

/// Rays and sweeps over the tiles, from eye height, aimed at the floor some metres ahead.
engine::Vec3 queryOrigin(int i) { return {static_cast<float>(i % 31) - 15.0f, 1.6f, static_cast<float>(i % 17) - 8.0f}; }
constexpr engine::Vec3 kAim{0.3f, -0.4f, 1.0f};  ///< down and ahead

void BM_Raycast(benchmark::State& state) {
    EngineRoom room(false);
    room.world.simulatePhysics(kStep);
    int i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = engine::Physics::raycast(queryOrigin(i++), kAim, 100.0f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_SphereCast(benchmark::State& state) {
    EngineRoom room(false);
    room.world.simulatePhysics(kStep);
    int i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = engine::Physics::sphereCast(queryOrigin(i++), 0.1f, kAim, 100.0f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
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
    state.counters["grounded"] = static_cast<double>(grounded) / moves;
    state.counters["walls"] = static_cast<double>(walls) / moves;
}
BENCHMARK(BM_ControllerMove);

}  // namespace
