#pragma once
// The fixture of the prop tests: the game's types registered, a runtime with the default
// settings (gravity −9.81, fixed step 0.02) and a physics world, frames of exactly one physics
// step, helpers for small worlds, and a log capture.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"

namespace propstest {

class PropsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  ///< the fixed step; a frame of this runs one step

    PropsTest() { Tarvex::registerGameTypes(); }

    void frame(float realDelta = kStep) { runtime.frame(realDelta); }
    void frames(int count, float realDelta = kStep) {
        for (int i = 0; i < count; ++i) runtime.frame(realDelta);
    }

    engine::SceneObject& object(std::string name, const engine::Vec3& position) {
        engine::SceneObject& o = runtime.createObject(std::move(name));
        o.transform().setPosition(position);
        return o;
    }
    /// A trigger box of `size` on `o`.
    engine::BoxCollider& volume(engine::SceneObject& o, const engine::Vec3& size) {
        auto& b = o.addComponent<engine::BoxCollider>();
        b.setSize(size);
        b.setTrigger(true);
        return b;
    }
    /// A dynamic 0.5 m box of `mass` kilograms at `position`.
    engine::Rigidbody& body(std::string name, const engine::Vec3& position, float mass = 1.0f, bool gravity = true) {
        engine::SceneObject& o = object(std::move(name), position);
        o.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setMass(mass);
        rb.setUseGravity(gravity);
        return rb;
    }

    engine::log::Capture log;   ///< what the test wrote to the log
    engine::Runtime runtime;    ///< the engine under test
    engine::PhysicsWorld world{runtime};  ///< made before any object, as the game does
};

}  // namespace propstest
