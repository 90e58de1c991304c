/*
 * Gives each test a fresh runtime and a physics world that steps it. Tests build objects and
 * shapes through the helpers, which return references for further setup, then advance time in
 * whole fixed steps. A fixture that needs other project settings passes them up through the
 * constructor.
 */
#pragma once
// A runtime with a physics world, and helpers to build small worlds of objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Runtime.h"

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  ///< the project's fixed step

    explicit PhysicsFixture(engine::ProjectSettings settings = {})
        : runtime(std::move(settings)), world(runtime) {}

    // The position is in world space, even under a parent.
    engine::SceneObject& object(const std::string& name, const engine::Vec3& position,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = runtime.createObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setPosition(position);
        return o;
    }
    engine::BoxCollider& box(engine::SceneObject& o, const engine::Vec3& size) {
        auto& b = o.addComponent<engine::BoxCollider>();
        b.setSize(size);
        return b;
    }
    /// A static floor 20 × 1 × 20 whose top is at y = 0.
    engine::SceneObject& floor() {
        engine::SceneObject& f = object("Floor", {0, -0.5f, 0});
        box(f, {20, 1, 20});
        return f;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.simulatePhysics(kStep);
    }

    engine::Runtime runtime;
    // Constructed from the runtime, so it must stay declared after it; being destroyed in reverse
    // order, the world goes first.
    engine::PhysicsWorld world;
};
