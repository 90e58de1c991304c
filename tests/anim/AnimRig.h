#pragma once
// The fixture of the animator tests: a runtime with its animation system, the humanoid rig's
// fifteen bones built in code below an "Enemy" object, and small clips made in code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "tests/anim/HumanoidBones.h"

namespace animtest {

using engine::Quat;
using engine::Vec3;

/// A translation channel.
inline engine::AnimationChannel moves(std::string target, std::vector<float> times, std::vector<Vec3> keys,
                                      engine::KeyInterpolation how = engine::KeyInterpolation::linear) {
    engine::AnimationChannel c;
    c.target = std::move(target);
    c.path = engine::ChannelPath::translation;
    c.interpolation = how;
    c.times = std::move(times);
    c.vectors = std::move(keys);
    return c;
}

/// A rotation channel.
inline engine::AnimationChannel turns(std::string target, std::vector<float> times, std::vector<Quat> keys) {
    engine::AnimationChannel c;
    c.target = std::move(target);
    c.path = engine::ChannelPath::rotation;
    c.times = std::move(times);
    c.rotations = std::move(keys);
    return c;
}

inline std::shared_ptr<engine::AnimationClip> clip(std::string name, std::vector<engine::AnimationChannel> channels) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = std::move(name);
    c->channels = std::move(channels);
    return c;
}

/// Hips held at x for `length` seconds.
inline std::shared_ptr<engine::AnimationClip> hipsAt(std::string name, float x, float length) {
    return clip(std::move(name), {moves("Hips", {0.0f, length}, {{x, 1, 0}, {x, 1, 0}})});
}

inline engine::AnimatorState state(std::string name, std::shared_ptr<engine::AnimationClip> c, bool loop = true) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(c);
    s.loop = loop;
    return s;
}

class AnimRig : public ::testing::Test {
protected:
    AnimRig() { engine::registerAnimTypes(); }

    /// Builds "Enemy" with the rig below it and brings it to life; `decorate` puts components
    /// on the root first (in the order it adds them), while everything is still dormant.
    engine::SceneObject& spawn(const std::function<void(engine::SceneObject&)>& decorate) {
        auto root = std::make_unique<engine::SceneObject>("Enemy");
        root->setDormant(true);
        std::vector<engine::SceneObject*> made;
        for (const BoneSpec& b : humanoidBones()) {
            auto o = std::make_unique<engine::SceneObject>(b.name);
            o->setDormant(true);
            o->transform().setLocalPosition(b.local);
            engine::SceneObject* parent = root.get();
            for (engine::SceneObject* m : made) {
                if (b.parent && m->name() == b.parent) parent = m;
            }
            made.push_back(&parent->addChild(std::move(o)));
        }
        decorate(*root);
        rig = root.get();
        auto scene = std::make_unique<engine::Scene>("Rig", -1);
        scene->adopt(std::move(root));
        runtime.addScene(std::move(scene));
        return *rig;
    }

    /// The rig with an animator playing `controller` (made ready as loading would).
    engine::Animator& spawnAnimated(std::shared_ptr<engine::AnimatorController> controller) {
        controller->loaded();
        spawn([&](engine::SceneObject& o) { o.addComponent<engine::Animator>().controller = controller; });
        return *rig->getComponent<engine::Animator>();
    }

    engine::Transform& bone(const char* name) const { return *rig->transform().find(name); }
    void frame(float dt) { runtime.frame(dt); }

    engine::Runtime runtime;                      ///< the engine
    engine::AnimationSystem animation{runtime};   ///< its animation slot
    engine::SceneObject* rig = nullptr;           ///< "Enemy", set by spawn()
};

}  // namespace animtest
