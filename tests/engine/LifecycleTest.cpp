// Hook order of components: creation of a scene, the frame passes, enabling, activation and
// components that come to life in the middle of a frame.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"

namespace enginetest {
namespace {

using engine::Scene;
using engine::SceneObject;

// Builds small object trees, runs frames and compares the hook log with the exact order expected,
// from creation through the started, physicsStep, update and afterUpdate passes. Trees are put
// together while dormant and come to life when addScene() takes them, or objects are made straight
// in the runtime. Callbacks set with on() change things in the middle of a pass, and the log shows
// in which frame the change takes effect. This routine waits before it logs, so its first entry
// comes one frame after it is started. The counting components check by totals instead of the log.
engine::Routine logEachFrame(std::string entry) {
    for (;;) {
        co_await engine::nextFrame();
        hookLog().push_back(entry);
    }
}

class LifecycleTest : public EngineTest {};

// Components with and without per-frame hooks, for the passes that skip the ones without.
struct CountsUpdates : engine::Component {
    int updates = 0;
    void update() override { ++updates; }
};
// Overrides a hook that its base already overrides, and calls the base version. The two counters
// stay equal as long as the most derived update() runs once a frame.
struct CountsUpdatesToo : CountsUpdates {
    int ownUpdates = 0;
    void update() override {
        CountsUpdates::update();
        ++ownUpdates;
    }
};
// Overrides nothing, so it has a place among the components without taking part in any pass.
struct NoHooks : engine::Component {};

TEST_F(LifecycleTest, SceneComesToLifeDepthFirstAndFramesRunInPassOrder) {
    // Root(A, B) / Child(C) / Grand(D), Root / Sibling(E), Root2(F)
    auto scene = std::make_unique<Scene>("Test", -1);
    auto root = dormantObject("Root");
    // The reference stays good while ownership of the object moves into the scene, which lets the
    // test set a callback on the probe after the tree has been handed over.
    Probe& a = addProbe(*root, "A");
    addProbe(*root, "B");
    auto child = dormantObject("Child");
    addProbe(*child, "C");
    auto grand = dormantObject("Grand");
    addProbe(*grand, "D");
    // The tree is built from the bottom up, because a handle is given away by the move and its
    // object must have its probes and children by then.
    child->addChild(std::move(grand));
    root->addChild(std::move(child));
    auto sibling = dormantObject("Sibling");
    addProbe(*sibling, "E");
    root->addChild(std::move(sibling));
    auto root2 = dormantObject("Root2");
    addProbe(*root2, "F");
    scene->adopt(std::move(root));
    scene->adopt(std::move(root2));
    // The routine starts in the first frame and waits for the next one, so "A.routine" is absent
    // from the first list and stands between update and afterUpdate in the second.
    a.on("started", [&] { a.start(logEachFrame("A.routine")); });

    runtime.addScene(std::move(scene));
    // Depth-first order: Root's own two probes, then Child, Grand below it, Sibling, and last the
    // second root. Every pass follows this same order.
    const std::vector<std::string> all{"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.created", "A.enabled", "B.created", "B.enabled", "C.created",
                                                   "C.enabled", "D.created", "D.enabled", "E.created", "E.enabled",
                                                   "F.created", "F.enabled"}));

    frame();
    // Each pass finishes for all six before the next begins, so F has started before A gets its
    // physics step.
    EXPECT_EQ(takeLog(), concat({each(all, "started"), each(all, "physicsStep"), each(all, "update"),
                                 each(all, "afterUpdate")}));
    frame();
    EXPECT_EQ(takeLog(), concat({each(all, "physicsStep"), each(all, "update"), {"A.routine"},
                                 each(all, "afterUpdate")}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButGetsNothingElseUntilEnabled) {
    auto scene = std::make_unique<Scene>("Test", -1);
    auto obj = dormantObject("Obj");
    addProbe(*obj, "A");
    Probe& b = addProbe(*obj, "B");
    b.setEnabled(false);
    scene->adopt(std::move(obj));

    runtime.addScene(std::move(scene));
    frames(2);
    EXPECT_EQ(entriesOf("B."), std::vector<std::string>{"B.created"});
    // Two frames have gone by, yet started is still owed and comes with the first frame after
    // enabling.
    EXPECT_FALSE(b.hasStarted());

    takeLog();
    b.setEnabled(true);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"B.enabled"});
    frame();
    EXPECT_EQ(entriesOf("B."), (std::vector<std::string>{"B.started", "B.physicsStep", "B.update", "B.afterUpdate"}));

    takeLog();
    // The disabled hook runs inside this call; the frame after it adds nothing for B.
    b.setEnabled(false);
    frame();
    EXPECT_EQ(entriesOf("B."), std::vector<std::string>{"B.disabled"});
}

TEST_F(LifecycleTest, InactiveObjectComesToLifeWhenActivatedAndStartsBeforeItsNextUpdate) {
    auto scene = std::make_unique<Scene>("Test", -1);
    auto switcher = dormantObject("Switch");
    Probe& s = addProbe(*switcher, "S");
    auto sleeper = dormantObject("Sleeper");
    addProbe(*sleeper, "Z");
    auto sleeperChild = dormantObject("SleeperChild");
    addProbe(*sleeperChild, "Y");
    sleeper->addChild(std::move(sleeperChild));
    sleeper->setActive(false);
    // Taken before the handle is moved into the scene, so that the callback can still reach the
    // object.
    SceneObject& sleeping = *sleeper;
    scene->adopt(std::move(switcher));
    scene->adopt(std::move(sleeper));

    runtime.addScene(std::move(scene));
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"S.created", "S.enabled", "S.started", "S.physicsStep", "S.update",
                                                   "S.afterUpdate"}));

    // Woken from update: created and enabled at once, nothing more in this frame.
    s.on("update", [&] { sleeping.setActive(true); });
    // Z and Y are created and enabled in the midst of S.update, parent before child, but they join
    // neither the rest of the update pass nor afterUpdate of this frame.
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"S.physicsStep", "S.update", "Z.created", "Z.enabled", "Y.created",
                                                   "Y.enabled", "S.afterUpdate"}));

    // Clears the waking callback; left in place, it would activate the sleeper again in a later
    // frame and undo the setActive(false) below.
    s.on("update", [] {});
    // Half of the 0.02 step length, so the frame has no physics pass. The started hooks still come
    // before the first update, which shows that they do not depend on a step.
    frame(0.01f);  // no physics step this frame
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Z.started", "Y.started", "S.update", "Z.update", "Y.update",
                                                   "S.afterUpdate", "Z.afterUpdate", "Y.afterUpdate"}));

    sleeping.setActive(false);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Z.disabled", "Y.disabled"}));
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"S.physicsStep", "S.update", "S.afterUpdate"}));

    // Back again: enabled only; created() and started() ran once for good.
    sleeping.setActive(true);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Z.enabled", "Y.enabled"}));
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"S.physicsStep", "Z.physicsStep", "Y.physicsStep", "S.update",
                                                   "Z.update", "Y.update", "S.afterUpdate", "Z.afterUpdate",
                                                   "Y.afterUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateJoinsFromTheNextFrame) {
    SceneObject& obj = runtime.createObject("Obj");
    Probe& a = addProbe(obj, "A");
    a.on("update", [&] {
        addProbe(obj, "B");
        // Replaces the callback after one use; otherwise every frame would add another B.
        a.on("update", [] {});
    });
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.created", "A.enabled", "A.started", "A.physicsStep", "A.update",
                                                   "B.created", "B.enabled", "A.afterUpdate"}));
    // B missed the update pass that was running when it was added, so its started hook opens this
    // frame and it then takes part in all passes after A.
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"B.started", "A.physicsStep", "B.physicsStep", "A.update",
                                                   "B.update", "A.afterUpdate", "B.afterUpdate"}));
}

TEST_F(LifecycleTest, HooksReachedThroughABaseClassRunEveryFrameAndSurviveRemovalsAroundThem) {
    SceneObject& obj = runtime.createObject("Obj");
    // Components with no hooks stand before, between and after the two counting ones, so those
    // have to be found at places that are not next to each other.
    NoHooks& first = obj.addComponent<NoHooks>();
    CountsUpdatesToo& chained = obj.addComponent<CountsUpdatesToo>();
    NoHooks& second = obj.addComponent<NoHooks>();
    CountsUpdates& plain = obj.addComponent<CountsUpdates>();
    obj.addComponent<NoHooks>();
    frames(3);
    EXPECT_EQ(chained.updates, 3);
    EXPECT_EQ(chained.ownUpdates, 3);
    EXPECT_EQ(plain.updates, 3);

    // Taking out the hookless ones before them moves the others down the runtime's list.
    runtime.destroy(first);
    runtime.destroy(second);
    // destroy() only marks the two, so this frame carries out the removal and still counts as an
    // update for chained and plain.
    frame();
    // Added once the list has closed up, to check that a newcomer is picked up as well.
    CountsUpdates& late = obj.addComponent<CountsUpdates>();
    frames(3);
    // Three frames before the removal, one that carries it out and three after it make 7. The late
    // component saw the last three only.
    EXPECT_EQ(chained.updates, 7);
    EXPECT_EQ(chained.ownUpdates, 7);
    EXPECT_EQ(plain.updates, 7);
    EXPECT_EQ(late.updates, 3);
}

}  // namespace
}  // namespace enginetest
