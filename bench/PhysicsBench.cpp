// The cost of the physics module: one step of a busy room, and the two queries the game makes
// most (the tap / aim ray and the bullet sweep), among level geometry of 1,000 static colliders.
//
// Goals: a step of 300 dynamic boxes, 50 capsules and 1,000 static colliders in at most 2 ms and
// at most 1.3 × stepping the same bare Bullet world (measured side by side below); a closest-hit
// ray in at most 3 µs; a sphere cast in at most 6 µs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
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

}  // namespace
