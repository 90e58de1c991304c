// The cost of ragdolls: one physics step of one humanoid ragdoll (15 bodies, 14 joints) and of
// twenty side by side, timed while they fall and collapse on a floor; and of twenty while still
// animated (kinematic bones following their transforms).
//
// Goals: one ragdoll at most 0.1 ms a step; twenty at most 1.5 ms a step (limp).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "tests/physics/HumanoidRig.h"

namespace {

constexpr float kStep = 0.02f;    ///< the game's fixed step
constexpr int kStepsPerRun = 75;  ///< steps timed after each fresh drop (1.5 s: fall, land, collapse)
constexpr int kCorpse = 6;        ///< the project's "Corpse" layer

/// The project's layers as ragdolls meet them: "Corpse" does not meet itself.
engine::ProjectSettings settings() {
    engine::ProjectSettings s;
    s.layers[kCorpse] = "Corpse";
    s.collisionMatrix[kCorpse] &= ~(1u << kCorpse);
    return s;
}

/// `count` humanoids in a row 1.5 m apart, each lifted and leaning (the leans differ) over one
/// floor, already limp after one kinematic step.
struct Drop {
    engine::Runtime runtime{settings()};
    engine::PhysicsWorld world{runtime};
    std::vector<humanoid::Rig> rigs;

    explicit Drop(int count, bool limp = true) {
        engine::SceneObject& floor = runtime.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::BoxCollider>().setSize({80, 1, 20});
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 1.5f;
            const engine::Quat lean = engine::Quat::angleAxis(15.0f + static_cast<float>(i % 5) * 6.0f, {1, 0, 0.2f * static_cast<float>(i % 3)});
            rigs.push_back(humanoid::build(runtime, {x, 0.6f, 0}, lean));
        }
        world.simulatePhysics(kStep);  // places everything, kinematic
        if (!limp) return;
        for (humanoid::Rig& rig : rigs) rig.ragdoll->goLimp();
    }
};

/// What the timed steps must have done: every body awake and moving through them, and every body
/// fallen to lie above the floor at the end.
struct Work {
    long awakeBodySteps = 0;  ///< bodies awake, summed over the steps
    double speedSum = 0.0;    ///< body speeds, summed over the steps
    long bodySteps = 0;       ///< bodies × steps

    void look(const Drop& drop) {
        for (const humanoid::Rig& rig : drop.rigs) {
            for (const engine::Rigidbody* b : rig.bodies) {
                awakeBodySteps += b->isSleeping() ? 0 : 1;
                speedSum += engine::length(b->velocity());
                ++bodySteps;
            }
        }
    }
    std::string problem(const Drop& drop) const {
        if (awakeBodySteps != bodySteps) return std::to_string(bodySteps - awakeBodySteps) + " body steps asleep";
        const double meanSpeed = speedSum / static_cast<double>(bodySteps);
        if (meanSpeed < 0.3) return "bodies moved at " + std::to_string(meanSpeed) + " m/s on average, expected a fall";
        for (const humanoid::Rig& rig : drop.rigs) {
            for (const engine::Rigidbody* b : rig.bodies) {
                const engine::Vec3 p = b->transform().position();
                if (p.y < -0.02f || p.y > 1.2f || std::fabs(p.z) > 3.0f) {
                    return b->object().name() + " ended at y " + std::to_string(p.y) + ", z " + std::to_string(p.z);
                }
            }
        }
        return {};
    }
};

/// Each iteration is one fresh drop of `ragdolls` humanoids, its `kStepsPerRun` steps timed in
/// CPU time of the thread (bench/ThreadClock.h); building and tearing down are not timed.
/// Counters: `step_ms` per step, `bodies` and `joints` in the world, `mean_speed` of the bodies.
void BM_RagdollStep(benchmark::State& state) {
    const int ragdolls = static_cast<int>(state.range(0));
    double seconds = 0.0;
    double speed = 0.0;
    for (auto _ : state) {
        Drop drop(ragdolls);
        Work work;
        double run = 0.0;
        for (int i = 0; i < kStepsPerRun; ++i) {
            const double begin = bench::threadSeconds();
            drop.world.simulatePhysics(kStep);
            run += bench::threadSeconds() - begin;
            work.look(drop);
        }
        const std::string problem = work.problem(drop);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        seconds += run;
        speed += work.speedSum / static_cast<double>(work.bodySteps);
        state.SetIterationTime(run);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["step_ms"] = seconds / (iterations * kStepsPerRun) * 1e3;
    state.counters["bodies"] = ragdolls * humanoid::kBoneCount;
    state.counters["joints"] = ragdolls * (humanoid::kBoneCount - 1);
    state.counters["mean_speed"] = speed / iterations;
}
BENCHMARK(BM_RagdollStep)->ArgName("ragdolls")->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The same humanoids while animated: kinematic bones swung by their transforms every step (the
/// arms and legs about X, a sine of a second's period), none limp. Counters as above, and
/// `moving` = bones whose kinematic velocity was above 0.1 m/s at the last step (the work: the
/// six carried by a swinging bone above them, the upper arms and legs only turning in place).
void BM_AnimatedRagdollStep(benchmark::State& state) {
    const int ragdolls = static_cast<int>(state.range(0));
    double seconds = 0.0;
    long moving = 0;
    for (auto _ : state) {
        Drop drop(ragdolls, false);
        double run = 0.0;
        for (int i = 0; i < kStepsPerRun; ++i) {
            const float swing = 30.0f * std::sin(static_cast<float>(i) * kStep * 6.2831853f);
            for (humanoid::Rig& rig : drop.rigs) {
                for (int b = 0; b < humanoid::kBoneCount; ++b) {
                    const humanoid::BoneSpec& spec = humanoid::kBones[b];
                    if (!spec.down) continue;
                    rig.bones[static_cast<std::size_t>(b)]->transform().setLocalRotation(
                        engine::Quat::angleAxis(b % 2 == 0 ? swing : -swing, {1, 0, 0}));
                }
            }
            const double begin = bench::threadSeconds();
            drop.world.simulatePhysics(kStep);
            run += bench::threadSeconds() - begin;
        }
        moving = 0;
        for (const humanoid::Rig& rig : drop.rigs) {
            for (const engine::Rigidbody* b : rig.bodies) {
                if (!b->isKinematic()) {
                    state.SkipWithError((b->object().name() + " went limp").c_str());
                    return;
                }
                moving += engine::length(b->velocity()) > 0.1f ? 1 : 0;
            }
        }
        if (moving < ragdolls * 6) {
            state.SkipWithError(("only " + std::to_string(moving) + " bones moving").c_str());
            return;
        }
        seconds += run;
        state.SetIterationTime(run);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["step_ms"] = seconds / (iterations * kStepsPerRun) * 1e3;
    state.counters["bodies"] = ragdolls * humanoid::kBoneCount;
    state.counters["moving"] = static_cast<double>(moving);
}
BENCHMARK(BM_AnimatedRagdollStep)->ArgName("ragdolls")->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
