#pragma once
// The fixture of the input tests: the game's types registered, a fresh runtime (default project
// settings, drag threshold 10 px, unless the test passes its own), frames of exactly one physics
// step, objects set up before they come to life, pointer records as the UI event system fills
// them, a log capture, and a virtual input registry free of the names the tests use.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/PointerEventData.h"
#include "src/GameTypes.h"
#include "src/input/CrossPlatformInputManager.h"

namespace inputtest {

/// Runs test code inside a component's physics step and update, where gameplay reads input.
class FrameProbe final : public engine::Component {
public:
    std::function<void()> onPhysicsStep;  ///< called in each physics step
    std::function<void()> onUpdate;       ///< called in each update

private:
    void physicsStep() override {
        if (onPhysicsStep) onPhysicsStep();
    }
    void update() override {
        if (onUpdate) onUpdate();
    }
};

class InputTest : public ::testing::Test {
protected:
    /// A frame length that runs exactly one physics step at time scale 1.
    static constexpr float kStep = 0.02f;

    explicit InputTest(engine::ProjectSettings settings = {}) : runtime(std::move(settings)) {
        Tarvex::registerGameTypes();
        forgetNames();
    }
    ~InputTest() override { forgetNames(); }

    void frame() { runtime.frame(kStep); }

    /// A live but inactive object: add components and set their fields, then setActive(true)
    /// brings them to life (created() sees the fields).
    engine::SceneObject& inactiveObject(std::string name) {
        engine::SceneObject& o = runtime.createObject(std::move(name));
        o.setActive(false);
        return o;
    }

    /// The record of pointer `id` at a screen position, pressed at `press`.
    static engine::PointerEventData pointer(int id, engine::Vec2 position, engine::Vec2 press = {}) {
        engine::PointerEventData e;
        e.pointerId = id;
        e.position = position;
        e.pressPosition = press;
        return e;
    }

    /// Registry names a test uses besides "Horizontal", "Vertical" and "Jump"; cleared at both ends.
    void alsoForget(std::initializer_list<const char*> names) {
        for (const char* n : names) extraNames_.emplace_back(n);
        forgetNames();
    }

    engine::Runtime runtime;   ///< the engine under test
    engine::log::Capture log;  ///< what the test wrote to the log

private:
    void forgetNames() {
        using Orbin::InputSystem::CrossPlatformInputManager;
        for (const char* n : {"Horizontal", "Vertical", "Jump"}) {
            CrossPlatformInputManager::UnRegisterVirtualAxis(n);
            CrossPlatformInputManager::UnRegisterVirtualButton(n);
        }
        for (const std::string& n : extraNames_) {
            CrossPlatformInputManager::UnRegisterVirtualAxis(n);
            CrossPlatformInputManager::UnRegisterVirtualButton(n);
        }
    }

    std::vector<std::string> extraNames_;  ///< from alsoForget()
};

}  // namespace inputtest
