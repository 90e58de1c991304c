#pragma once
// The fixture of the visual and prop tests: the game's types registered, a fresh runtime with
// default settings, frames of one physics step, objects that are set up before they come to
// life, and a log capture.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"

namespace visualtest {

class VisualTest : public ::testing::Test {
protected:
    /// A frame length that runs exactly one physics step at time scale 1.
    static constexpr float kStep = 0.02f;

    VisualTest() { Tarvex::registerGameTypes(); }  // copies need the registered types
    ~VisualTest() override { engine::Application::setPlaying(true); }

    void frame(float realDelta = kStep) { runtime.frame(realDelta); }
    void frames(int count, float realDelta = kStep) {
        for (int i = 0; i < count; ++i) runtime.frame(realDelta);
    }

    /// A live but inactive object: add components and set their fields, then setActive(true)
    /// brings them to life (created() sees the fields).
    engine::SceneObject& inactiveObject(std::string name) {
        engine::SceneObject& o = runtime.createObject(std::move(name));
        o.setActive(false);
        return o;
    }

    engine::Runtime runtime;  ///< the engine under test
    engine::log::Capture log;  ///< what the test wrote to the log
};

}  // namespace visualtest
