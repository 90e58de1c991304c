#pragma once
// A runtime with a navigation world made before the physics world (agents step before the
// simulation), and a small room: a 10 × 10 floor whose top is at y = 0 with a wall across its
// middle, 0.4 thick, 2 high, from z = −3 to z = 3 at x = 0.

#include <gtest/gtest.h>

#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

class NavFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  ///< one physics step per frame at time scale 1

    NavFixture() { engine::registerNavTypes(); }  // log lines name the component type

    engine::SceneObject& object(const std::string& name, const engine::Vec3& position) {
        engine::SceneObject& o = runtime.createObject(name);
        o.transform().setPosition(position);
        return o;
    }
    void box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size) {
        object(name, position).addComponent<engine::BoxCollider>().setSize(size);
    }
    /// The room above; baked.
    void room() {
        box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        box("Wall", {0, 1, 0}, {0.4f, 2, 6});
        ASSERT_TRUE(nav.bake());
    }
    engine::NavMeshAgent& agent(const std::string& name, const engine::Vec3& position) {
        return object(name, position).addComponent<engine::NavMeshAgent>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(kFrame);
    }

    /// Default settings with a build list of one scene, "Annex", for tests that load one.
    static engine::ProjectSettings settings() {
        engine::ProjectSettings s;
        s.buildList = {"Annex"};
        return s;
    }

    engine::Runtime runtime{settings()};
    engine::NavWorld nav{runtime};
    engine::PhysicsWorld physics{runtime};
};
