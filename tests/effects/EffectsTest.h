#pragma once
// The fixture of the effects tests: a fresh runtime, 60 fps frames, and objects built dormant
// so a component can be set up before it comes to life.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace effectstest {

class EffectsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EffectsTest() { engine::Random::seed(1234); }

    void frames(int count, float realDelta = kFrame) {
        for (int i = 0; i < count; ++i) runtime.frame(realDelta);
    }
    /// Frames of kFrame for about `seconds` of real time.
    void runFor(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// A new root object with one T, set up by `setUp` before the object comes to life.
    template <class T>
    T& spawn(const std::function<void(T&)>& setUp = {}, const std::string& name = "Fx") {
        auto object = std::make_unique<engine::SceneObject>(name);
        object->setDormant(true);
        T& component = object->addComponent<T>();
        if (setUp) setUp(component);
        auto scene = std::make_unique<engine::Scene>("Effects", -1);
        scene->adopt(std::move(object));
        runtime.addScene(std::move(scene));
        return component;
    }

    engine::Runtime runtime;  ///< the engine under test
};

/// Whether the triangle from `firstIndex` winds counter-clockwise in screen pixels (y up), the
/// way a front face is seen.
inline bool counterClockwiseOnScreen(const engine::Camera& camera, const engine::DynamicGeometry& g, std::size_t firstIndex) {
    const auto at = [&](std::size_t k) { return camera.worldToScreenPoint(g.vertices[g.indices[firstIndex + k]].position); };
    const engine::Vec3 a = at(0), b = at(1), c = at(2);
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f;
}

}  // namespace effectstest
