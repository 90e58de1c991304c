// Deferred destruction: the doomed stay readable until the end of the frame, get no more hooks,
// and leave with destroying() at the end of the frame, children with their parent.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"

namespace enginetest {
namespace {

using engine::Ref;
using engine::SceneObject;

// Calls runtime.destroy() on objects and on a single component, then runs frames and compares the
// hook log with the exact list expected. Destruction has two stages: the call marks its target and
// what hangs below it as doomed, and the end of the frame sends disabled and destroying and makes
// Refs to the target read false. Where earlier hooks would get in the way, a test runs one frame
// and empties the log first, so that the lists hold just what destruction adds.
class DestructionTest : public EngineTest {};

TEST_F(DestructionTest, DestroyedObjectAnswersUntilTheEndOfTheFrameThenLeavesWithItsChildren) {
    SceneObject& killerObj = runtime.createObject("Killer");
    Probe& killer = addProbe(killerObj, "K");
    SceneObject& parent = runtime.createObject("Parent");
    addProbe(parent, "P");
    SceneObject& child = runtime.createObject("Child", &parent.transform());
    addProbe(child, "C");
    // Refs rather than the plain references are used for the checks after the frame, since the
    // objects behind parent and child are gone by then.
    Ref<SceneObject> parentRef(parent), childRef(child);
    frame();
    takeLog();

    std::vector<std::string> seenAfterDestroy;
    killer.on("update", [&] {
        runtime.destroy(parent);
        // Still fully readable in this frame.
        seenAfterDestroy.push_back(parent.name());
        seenAfterDestroy.push_back(parent.getComponent<Probe>()->label);
        seenAfterDestroy.push_back(child.path());
        // The handler captures parent by reference, so it must not run again in the next frame,
        // when that object no longer exists.
        killer.on("update", [] {});
    });
    frame();
    EXPECT_EQ(seenAfterDestroy, (std::vector<std::string>{"Parent", "P", "Parent/Child"}));
    // K comes first in the update pass, so P and C have had their physics step but are doomed
    // before their own update: neither update nor afterUpdate appears for them.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"K.physicsStep", "P.physicsStep", "C.physicsStep", "K.update",
                                                   "K.afterUpdate", "P.disabled", "P.destroying", "C.disabled",
                                                   "C.destroying"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(runtime.findObject("Parent"), nullptr);

    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"K.physicsStep", "K.update", "K.afterUpdate"}));
}

TEST_F(DestructionTest, DestroyingOneComponentLeavesItsObjectAndTheOtherComponents) {
    SceneObject& obj = runtime.createObject("Obj");
    addProbe(obj, "A");
    Probe& b = addProbe(obj, "B");
    Ref<Probe> bRef(b);
    frame();
    takeLog();

    runtime.destroy(b);
    EXPECT_TRUE(b.isDoomed());
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A.physicsStep", "A.update", "A.afterUpdate", "B.disabled",
                                                   "B.destroying"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(obj.components().size(), 1u);
    EXPECT_EQ(obj.getComponent<Probe>()->label, "A");
    EXPECT_EQ(runtime.findObject("Obj"), &obj);
}

TEST_F(DestructionTest, DoomedObjectGetsNoCreationWhenActivatedOrGivenComponents) {
    SceneObject& obj = runtime.createObject("Obj");
    obj.setActive(false);
    addProbe(obj, "Asleep");
    runtime.destroy(obj);
    obj.setActive(true);
    addProbe(obj, "Late");
    frame();
    EXPECT_TRUE(hookLog().empty()) << "never created, so no destroying() either";
    EXPECT_EQ(runtime.findObject("Obj"), nullptr);
}

TEST_F(DestructionTest, ChildMovedOutFromUnderADoomedParentStillLeavesAtTheEndOfTheFrame) {
    SceneObject& parent = runtime.createObject("Parent");
    SceneObject& child = runtime.createObject("Child", &parent.transform());
    addProbe(child, "C");
    Ref<SceneObject> childRef(child);
    frame();
    takeLog();

    // Child is doomed here along with its parent, so moving it to the root afterwards does not
    // save it, and the next frame brings it no step or update.
    runtime.destroy(parent);
    child.transform().setParent(nullptr);
    frame();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"C.disabled", "C.destroying"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(runtime.findObject("Child"), nullptr);
}

}  // namespace
}  // namespace enginetest
