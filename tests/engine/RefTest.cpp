// Weak handles: absent once the target is gone (also after its slot is reused), and a missing
// reference used in a hook is a logged error, never a crash.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Ref.h"

namespace enginetest {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Transform;

class RefTest : public EngineTest {};

TEST_F(RefTest, HandlesToADestroyedTargetReadAsAbsentAlsoAfterItsSlotIsReused) {
    SceneObject& doomed = runtime.createObject("Doomed");
    Probe& probe = addProbe(doomed, "P");
    Ref<SceneObject> object(doomed);
    Ref<Probe> component(probe);
    Ref<engine::Component> asBase(component);
    Ref<Transform> place(doomed.transform());
    const auto oldSlot = doomed.liveness().slot;
    ASSERT_TRUE(object && component && asBase && place);

    runtime.destroy(doomed);
    EXPECT_TRUE(object) << "still readable until the end of the frame";
    frame();

    // A fresh object reuses the freed slots; the old handles must not see it.
    SceneObject& newcomer = runtime.createObject("Newcomer");
    Probe& newProbe = addProbe(newcomer, "N");
    const bool slotReused = newcomer.liveness().slot == oldSlot || newProbe.liveness().slot == oldSlot;
    EXPECT_TRUE(slotReused) << "the test expects the freed slot to be taken again";
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(place);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_TRUE(component == nullptr);
    EXPECT_THROW((void)object->name(), engine::MissingReference);
    EXPECT_THROW((void)component.require(), engine::MissingReference);
}

TEST_F(RefTest, MissingReferenceInAHookIsLoggedWithPathTypeAndHookAndTheFrameGoesOn) {
    SceneObject& root = runtime.createObject("Root");
    SceneObject& child = runtime.createObject("Child", &root.transform());
    Probe& user = addProbe(child, "U");
    addProbe(root, "Before");
    addProbe(child, "After");
    user.on("update", [&] { user.partner->speed = 1.0f; });  // partner was never set

    engine::log::Capture capture;
    frames(2);
    EXPECT_TRUE(capture.contains("Root/Child (Probe) update()", engine::log::Level::error));
    EXPECT_TRUE(capture.contains("reference to", engine::log::Level::error));
    EXPECT_EQ(capture.count(engine::log::Level::error), 2) << "one error per failing call";
    // Everyone else still got the whole of both frames, the failing probe its afterUpdate.
    EXPECT_EQ(entriesOf("After.update").size(), 2u);
    EXPECT_EQ(entriesOf("Before.afterUpdate").size(), 2u);
    EXPECT_EQ(entriesOf("U.afterUpdate").size(), 2u);
}

}  // namespace
}  // namespace enginetest
