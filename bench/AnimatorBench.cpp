// The animation pass of a crowd: 200 humanoids of the rig's fifteen bones, each always
// cross-fading between two clips of 30 keys per channel, with the right hand pinned to a moving
// goal by the IK pass (its listener sets the goal each frame).
//
// Goal: sampling, blending and the two-bone IK for all 200 at most 1.5 ms a frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ThreadClock.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/scene/Runtime.h"
#include "tests/anim/HumanoidBones.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kHumanoids = 200;         ///< in a row, 1 m apart
constexpr int kKeys = 30;               ///< per channel
constexpr int kFramesPerIteration = 100;
constexpr float kFrame = 1.0f / 60.0f;  ///< the game's frame

/// A loop of `length` seconds swinging every bone by up to `degrees`, and bobbing the hips.
std::shared_ptr<engine::AnimationClip> swingClip(const char* name, float length, float degrees) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    int b = 0;
    for (const animtest::BoneSpec& bone : animtest::humanoidBones()) {
        engine::AnimationChannel c;
        c.target = bone.name;
        c.path = engine::ChannelPath::rotation;
        for (int k = 0; k < kKeys; ++k) {
            const float phase = 6.2831853f * static_cast<float>(k) / (kKeys - 1);
            c.times.push_back(length * static_cast<float>(k) / (kKeys - 1));
            c.rotations.push_back(Quat::fromEuler(degrees * std::sin(phase + b), 0.3f * degrees * std::cos(phase), 0));
        }
        clip->channels.push_back(std::move(c));
        ++b;
    }
    engine::AnimationChannel hips;
    hips.target = "Hips";
    for (int k = 0; k < kKeys; ++k) {
        const float phase = 6.2831853f * static_cast<float>(k) / (kKeys - 1);
        hips.times.push_back(length * static_cast<float>(k) / (kKeys - 1));
        hips.vectors.push_back({0, 1 + 0.03f * std::sin(2 * phase), 0});
    }
    clip->channels.push_back(std::move(hips));
    return clip;
}

/// Keeps the right hand on a point circling 0.4 m in front of the animated shoulder.
class Reach : public engine::Component, public engine::AnimatorIKListener {
public:
    void onAnimatorIK(int) override {
        t += kFrame;
        goal = shoulder->position() + Vec3{0.1f * std::cos(t * 3), 0.1f * std::sin(t * 3), 0.35f};
        animator->setIKPosition(engine::IKGoal::rightHand, goal);
        animator->setIKRotation(engine::IKGoal::rightHand, Quat::fromEuler(0, 90, 0));
        animator->setIKPositionWeight(engine::IKGoal::rightHand, 1.0f);
        animator->setIKRotationWeight(engine::IKGoal::rightHand, 1.0f);
    }
    engine::Animator* animator = nullptr;  ///< on the same object
    engine::Transform* shoulder = nullptr; ///< UpperArm.R
    Vec3 goal;                             ///< where the hand was sent last
    float t = 0.0f;                        ///< seconds of reaching
};

struct Crowd {
    engine::Runtime runtime;
    engine::AnimationSystem animation{runtime};
    std::shared_ptr<engine::AnimatorController> controller = std::make_shared<engine::AnimatorController>();
    std::vector<engine::Animator*> animators;
    std::vector<engine::Transform*> bones;  ///< every bone of every humanoid
    std::vector<engine::Transform*> hands;  ///< the right hands

    Crowd() {
        engine::AnimatorLayer base;
        base.name = "Base";
        base.ikPass = true;
        engine::AnimatorState idle;
        idle.name = "Idle";
        idle.clip = swingClip("Idle", 2.0f, 10.0f);
        engine::AnimatorState run = idle;
        run.name = "Run";
        run.clip = swingClip("Run", 0.7f, 30.0f);
        base.states = {idle, run};
        controller->layers = {base};
        controller->loaded();
        for (int i = 0; i < kHumanoids; ++i) {
            engine::SceneObject& root = runtime.createObject("Humanoid" + std::to_string(i));
            root.transform().setPosition({static_cast<float>(i), 0, 0});
            std::vector<engine::SceneObject*> made;
            for (const animtest::BoneSpec& b : animtest::humanoidBones()) {
                engine::Transform* parent = &root.transform();
                for (engine::SceneObject* m : made) {
                    if (b.parent && m->name() == b.parent) parent = &m->transform();
                }
                engine::SceneObject& o = runtime.createObject(b.name, parent);
                o.transform().setLocalPosition(b.local);
                made.push_back(&o);
                bones.push_back(&o.transform());
                if (std::string(b.name) == "Hand.R") hands.push_back(&o.transform());
            }
            auto& animator = root.addComponent<engine::Animator>();
            animator.controller = controller;
            Reach& reach = root.addComponent<Reach>();
            reach.animator = &animator;
            reach.shoulder = root.transform().find("UpperArm.R");
            animators.push_back(&animator);
        }
    }

    /// Starts a cross-fade into the other state wherever one has ended: fades last the
    /// target's whole length, so every humanoid is always blending two clips.
    void keepFading() {
        static const int idle = engine::Animator::stringToHash("Idle");
        static const int run = engine::Animator::stringToHash("Run");
        for (engine::Animator* a : animators) {
            if (!a->isInTransition()) a->crossFade(a->currentStateId() == idle ? run : idle, 1.0f);
        }
    }
};

void BM_AnimateCrowd(benchmark::State& state) {
    Crowd crowd;
    for (int i = 0; i < 10; ++i) {  // warm up: bind the bones, start the fades
        crowd.keepFading();
        crowd.animation.animate(kFrame);
    }
    std::vector<Quat> before(crowd.bones.size());
    double timed = 0.0;
    long frames = 0;
    std::size_t moved = 0;
    double handError = 0.0;
    for (auto _ : state) {
        for (std::size_t b = 0; b < crowd.bones.size(); ++b) before[b] = crowd.bones[b]->localRotation();
        double spent = 0.0;
        for (int f = 0; f < kFramesPerIteration; ++f) {
            crowd.keepFading();  // the game's part, not timed
            const double start = bench::threadSeconds();
            crowd.animation.animate(kFrame);
            spent += bench::threadSeconds() - start;
        }
        state.SetIterationTime(spent);
        timed += spent;
        frames += kFramesPerIteration;
        moved = 0;
        for (std::size_t b = 0; b < crowd.bones.size(); ++b) moved += crowd.bones[b]->localRotation() != before[b] ? 1u : 0u;
        handError = 0.0;
        for (engine::Transform* h : crowd.hands) {
            const Reach& r = *h->root().object().getComponent<Reach>();
            handError = std::max(handError, static_cast<double>(distance(h->position(), r.goal)));
        }
    }
    // The work was done: every bone of every humanoid moved, every hand is on its goal, and
    // every humanoid was cross-fading.
    std::size_t fading = 0;
    for (engine::Animator* a : crowd.animators) fading += a->isInTransition() ? 1u : 0u;
    if (moved != crowd.bones.size() || handError > 1e-3 || fading != crowd.animators.size()) {
        state.SkipWithError(("bones moved " + std::to_string(moved) + " of " + std::to_string(crowd.bones.size()) +
                             ", worst hand " + std::to_string(handError) + " m from its goal, " + std::to_string(fading) +
                             " fading")
                                .c_str());
        return;
    }
    state.counters["frame_ms"] = timed / static_cast<double>(frames) * 1e3;
    state.counters["per_humanoid_us"] = timed / static_cast<double>(frames) / kHumanoids * 1e6;
    state.counters["bones_moved"] = static_cast<double>(moved);
    state.counters["hand_error_mm"] = handError * 1e3;
}
BENCHMARK(BM_AnimateCrowd)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
