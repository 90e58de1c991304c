// Frame routines: where each kind of wait resumes, and how routines end.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/FrameSystem.h"

namespace enginetest {
namespace {

using engine::RoutineHandle;
using engine::SceneObject;

/// Sets a flag when a routine's locals are destroyed.
struct Sentinel {
    // A pointer, since the sentinel dies together with the routine's locals while the flag stays
    // with the test that reads it.
    bool* gone;  ///< where to say so
    ~Sentinel() { *gone = true; }
};

// Both parameters are taken by value, so the suspended routine holds its own copies. Callers pass
// temporaries such as "R", which are gone once start() has returned; a reference to them would
// dangle at the second log line.
engine::Routine awaitThenLog(engine::Wait wait, std::string label) {
    hookLog().push_back(label + ".first");
    co_await wait;
    hookLog().push_back(label + ".resumed");
}

// The flag and the counter belong to the caller and must outlive the routine, which writes to them
// at every resume and once more when it is destroyed.
engine::Routine tickForever(bool* localsGone, int* ticks) {
    // The loop below has no way out, so the flag turns true when the suspended routine is
    // destroyed from outside.
    Sentinel s{localsGone};
    for (;;) {
        // Waiting comes before counting, so the ticks count resumes: starting the routine leaves
        // them at 0 and the first frame makes them 1.
        co_await engine::nextFrame();
        ++*ticks;
    }
}

engine::Routine failAfterAFrame() {
    // With the wait first, the exception comes out of a resume inside a frame and not out of the
    // start() call.
    co_await engine::nextFrame();
    throw std::runtime_error("the lamp fell off");
}

/// Logs "physics.simulate" inside each physics step, where the physics module would simulate.
struct SimulationMarker : engine::FrameSystem {
    void simulatePhysics(float) override { hookLog().push_back("physics.simulate"); }
};

class RoutineTest : public EngineTest {
protected:
    RoutineTest() : hostObject(runtime.createObject("Host")), host(addProbe(hostObject, "H")) {
        // This frame gets the probe's start-up hooks over with, and their entries are then thrown
        // away. Tests can compare whole logs that begin with "H.update" or "H.physicsStep".
        frame();
        takeLog();
    }

    // Must stay declared before host: members are initialised in declaration order, and host is
    // made by adding a probe to this object.
    SceneObject& hostObject;  ///< owner of the routines
    Probe& host;              ///< a probe on it
};

TEST_F(RoutineTest, FirstPassRunsInsideStart) {
    RoutineHandle h = host.start(awaitThenLog(engine::nextFrame(), "R"));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"R.first"});
    EXPECT_TRUE(h.running());
    frame();
    EXPECT_FALSE(h.running());
}

struct NextFrameCase {
    // Must not be null: the printer below reads its first character to tell the empty case from
    // the others.
    const char* startedFrom;  ///< the hook that starts the routine; "" for between frames

    friend void PrintTo(const NextFrameCase& c, std::ostream* os) { *os << (*c.startedFrom ? c.startedFrom : "between frames"); }
};

class NextFrameTest : public RoutineTest, public ::testing::WithParamInterface<NextFrameCase> {};

/// Where "R.resumed" sits in one frame's log: between the host's update and afterUpdate.
::testing::AssertionResult resumedInTheRoutinePass(const std::vector<std::string>& frameLog) {
    // Gives end() for an entry that is not in the log. A missing "H.update" therefore never counts
    // as coming before "R.resumed", and the check fails.
    const auto at = [&](const char* entry) { return std::find(frameLog.begin(), frameLog.end(), entry); };
    if (at("R.resumed") == frameLog.end()) return ::testing::AssertionFailure() << "not resumed in this frame";
    if (at("H.update") < at("R.resumed") && at("R.resumed") < at("H.afterUpdate")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "resumed outside the routine pass";
}

// The physicsStep and update cases are the strict ones: when they start the routine, this frame's
// routine pass is still ahead and must pass it over. From afterUpdate the pass is already behind.
TEST_P(NextFrameTest, ResumesInTheRoutinePassOfTheNextFrameNeverTheSameOne) {
    const std::string hook = GetParam().startedFrom;
    if (hook.empty()) {
        host.start(awaitThenLog(engine::nextFrame(), "R"));
    } else {
        host.on(hook, [&] {
            host.start(awaitThenLog(engine::nextFrame(), "R"));
            // The hook disarms itself, so just one routine is started. Otherwise the second frame
            // would start another and add its entries to the log. Replacing the running action is
            // fine because the probe calls a copy of it.
            host.on(hook, [] {});
        });
    }
    // For the physicsStep case the default frame has to contain a physics step. Without one the
    // routine would start a frame late and the check on the second log would fail.
    frame();
    const auto first = takeLog();
    frame();
    const auto second = takeLog();
    if (hook.empty()) {
        // Asked between frames: the next frame is the first one run after the call.
        EXPECT_TRUE(resumedInTheRoutinePass(first));
    } else {
        EXPECT_EQ(std::count(first.begin(), first.end(), "R.resumed"), 0) << "resumed in the frame that asked";
        EXPECT_TRUE(resumedInTheRoutinePass(second));
    }
}

INSTANTIATE_TEST_SUITE_P(Hooks, NextFrameTest,
                         ::testing::Values(NextFrameCase{"physicsStep"}, NextFrameCase{"update"},
                                           NextFrameCase{"afterUpdate"}, NextFrameCase{""}),
                         [](const auto& info) {
                             // gtest needs a non-empty test name, so the empty hook gets a word of
                             // its own.
                             const std::string h = info.param.startedFrom;
                             return h.empty() ? std::string("betweenFrames") : h;
                         });

TEST_F(RoutineTest, NextPhysicsStepResumesRightAfterTheStepsSimulation) {
    SimulationMarker physics;
    runtime.addSystem(physics);
    host.on("update", [&] {
        host.start(awaitThenLog(engine::nextPhysicsStep(), "R"));
        host.on("update", [] {});
    });
    frame(0.01f);  // no step in this frame: the routine only waits
    frame(0.01f);  // one step
    // The marker is a local of this test, so it is taken out before it goes out of scope.
    runtime.removeSystem(physics);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"H.update", "R.first", "H.afterUpdate", "H.physicsStep",
                                                   "physics.simulate", "R.resumed", "H.update", "H.afterUpdate"}));
}

struct SecondsCase {
    const char* name;    ///< for the test name
    float timeScale;     ///< set before the wait starts
    bool realTime;       ///< waitRealSeconds instead of waitSeconds
    // At scale 0.5 each frame adds 1/120 s to the scaled clock, so one second takes 120 frames;
    // the real clock takes 60 at any scale, even 0.
    int expectedFrames;  ///< 60 fps frames until it resumes

    friend void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }
};

class WaitSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSecondsTest, ResumesAfterTheRightClockHasAdvanced) {
    const SecondsCase c = GetParam();
    runtime.time().setTimeScale(c.timeScale);
    const engine::Wait wait = c.realTime ? engine::waitRealSeconds(1.0) : engine::waitSeconds(1.0);
    RoutineHandle h = host.start(awaitThenLog(wait, "R"));
    int frames = 0;
    // The limit keeps a wait that never ends from hanging the test; the count then reads 1000 and
    // the comparison below fails.
    while (h.running() && frames < 1000) {
        // The float nearest to 1/60 lies slightly above it, so sixty such frames add up to just
        // over one second and do not fall short of it.
        frame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Clocks, WaitSecondsTest,
                         ::testing::Values(SecondsCase{"scaledAtFullSpeed", 1.0f, false, 60},
                                           SecondsCase{"scaledAtHalfSpeed", 0.5f, false, 120},
                                           SecondsCase{"realAtHalfSpeed", 0.5f, true, 60},
                                           SecondsCase{"realWhilePaused", 0.0f, true, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, RoutineEndsWithItsComponentWhileOneOwnedByTheObjectSurvives) {
    Probe& worker = addProbe(hostObject, "W");
    bool ownLocalsGone = false, objectLocalsGone = false;
    int ownTicks = 0, objectTicks = 0;
    RoutineHandle own = worker.start(tickForever(&ownLocalsGone, &ownTicks));
    // Started through the same component, but owned by its object: this is the routine that has to
    // outlive the worker.
    RoutineHandle onObject = worker.startOnObject(tickForever(&objectLocalsGone, &objectTicks));
    frame();
    ASSERT_EQ(ownTicks, 1);

    runtime.destroy(worker);
    EXPECT_TRUE(own.running()) << "still readable until the end of the frame";
    frame();
    EXPECT_EQ(ownTicks, 1) << "a routine of a component marked for destruction does not resume";
    EXPECT_FALSE(own.running());
    EXPECT_TRUE(ownLocalsGone);
    EXPECT_TRUE(onObject.running());
    EXPECT_FALSE(objectLocalsGone);

    // Read afresh, because the object's routine also ticked in the frame that removed the worker;
    // only the difference made by one more frame counts.
    const int before = objectTicks;
    frame();
    EXPECT_EQ(objectTicks, before + 1);

    runtime.destroy(hostObject);
    frame();
    EXPECT_FALSE(onObject.running());
    EXPECT_TRUE(objectLocalsGone);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
    engine::log::Capture capture;
    RoutineHandle h = host.start(failAfterAFrame());
    frame();
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(capture.contains("Host (Probe)", engine::log::Level::error));
    EXPECT_TRUE(capture.contains("the lamp fell off", engine::log::Level::error));
    frame();
    // The second frame adds no error, which shows that the failed routine is not resumed again.
    EXPECT_EQ(capture.count(engine::log::Level::error), 1);
    EXPECT_EQ(entriesOf("H.update").size(), 2u) << "the frames go on";
}

}  // namespace
}  // namespace enginetest
