// A full-screen touch element as the main scene lays it out: an invisible graphic carrying the
// pointer event trigger and the main touch pad, driven by real pointer events through the UI
// event system. Every touch reaches both the manager's subscribers and the pad.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "InputTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "src/input/CrossPlatformInputManager.h"
#include "src/input/InputManager.h"
#include "src/input/NonDrawingGraphic.h"
#include "src/input/PointerEventTrigger.h"
#include "src/input/TouchPad.h"

namespace {

using Orbin::InputSystem::CrossPlatformInputManager;
using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::kAllPointerEventTriggerTypes;
using Orbin::InputSystem::PointerEventTrigger;
using Orbin::InputSystem::TouchPad;
using Pellmar::Runtime::InterfaceSystem::NonDrawingGraphic;
using Type = Orbin::InputSystem::PointerEventTriggerType;

// Puts a pointer event trigger and a touch pad on one full-screen element and drives them with
// queued pointer events, to show that a touch reaches both. A test queues events with send and
// then runs a frame, which delivers them through the event system and lets the pad write its axes.
// What the trigger relays is collected in heard by way of the manager's entries, while the pad's
// output is read from the axis registry.
class TouchScreen : public inputtest::InputTest {
protected:
    TouchScreen() {
        runtime.createObject("EventSystem").addComponent<engine::EventSystem>();
        engine::SceneObject& screen = runtime.createObject("Screen");
        screen.addComponent<engine::Canvas>();
        engine::SceneObject& touch = inactiveObject("Touch");
        touch.transform().setParent(&screen.transform(), false);
        auto& rect = touch.addComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the element over its whole
        // parent, so touches anywhere on the screen hit it.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        area = &touch.addComponent<NonDrawingGraphic>();
        auto& trigger = touch.addComponent<PointerEventTrigger>();
        pad = &touch.addComponent<TouchPad>();
        touch.setActive(true);
        pad->SetRadius(100.0f);

        engine::SceneObject& input = inactiveObject("Input");
        auto& manager = input.addComponent<InputManager>();
        // Both fields are set while the object is inactive, because the manager wires the trigger
        // when it comes alive.
        manager.mainTouchPad = pad;
        manager.eventTrigger = &trigger;
        input.setActive(true);
        for (Type t : kAllPointerEventTriggerTypes) {
            // Subscribes only after activation, when the manager's entries are the ones in the
            // trigger.
            manager[t].callback.subscribe([this, t](engine::PointerEventData& e) {
                heard.push_back(t);
                // The flag is copied during the call because the record is only borrowed for its
                // duration.
                if (t == Type::PointerClick) clickWasDragging = e.dragging;
            });
        }
        frame();  // lays the element out
    }

    void send(engine::PointerEvent::Type type, int id, engine::Vec2 at) { runtime.queuePointer({type, id, at}); }

    /// Whether `types` happened in this order (others may come between).
    bool heardInOrder(const std::vector<Type>& types) const {
        auto it = heard.begin();
        for (Type t : types) {
            it = std::find(it, heard.end(), t);
            if (it == heard.end()) return false;
            // Steps past the match, so a type listed twice needs two occurrences. With Down, Up,
            // Click heard, asking for Down, Click succeeds and Click, Down fails.
            ++it;
        }
        return true;
    }

    // As a member it is built before the constructor body runs, so it already exists when the
    // canvas is added.
    engine::CanvasSystem canvases{runtime};  ///< lays out and hit-tests the canvas
    NonDrawingGraphic* area = nullptr;       ///< the invisible touch area
    TouchPad* pad = nullptr;                 ///< the main pad, radius 100 px
    std::vector<Type> heard;                 ///< what the manager relayed, in order
    bool clickWasDragging = false;           ///< the click record's dragging flag
};

TEST_F(TouchScreen, ADragAcrossTheScreenSteersThePadAndReachesTheManager) {
    // Stops the test here if the element takes no hits, since none of the later events could
    // arrive.
    ASSERT_EQ(engine::EventSystem::current()->raycast({5, 5}), area) << "an invisible area still takes hits";

    send(engine::PointerEvent::Type::down, 1, {640, 360});
    frame();
    EXPECT_EQ(heard.front(), Type::PointerEnter);
    EXPECT_TRUE(heardInOrder({Type::PointerDown, Type::InitializePotentialDrag}));
    EXPECT_TRUE(pad->IsDragging());

    send(engine::PointerEvent::Type::move, 1, {590, 360});
    frame();
    // The finger moved 590 - 640 = -50 px, and 50 * 50 / 10000 gives 0.25 with the sign kept.
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Horizontal"), -0.25f, 1e-5f) << "sampled in the same frame's update";
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.0f);

    send(engine::PointerEvent::Type::up, 1, {590, 360});
    frame();
    EXPECT_TRUE(heardInOrder({Type::PointerDown, Type::BeginDrag, Type::Drag, Type::PointerUp, Type::PointerClick, Type::EndDrag}));
    EXPECT_TRUE(clickWasDragging) << "a click after a drag still says it dragged";
    EXPECT_FALSE(pad->IsDragging());
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchScreen, ATapWithASecondFingerDownReachesTheManagerButNotThePad) {
    send(engine::PointerEvent::Type::down, 1, {200, 200});
    send(engine::PointerEvent::Type::move, 1, {300, 200});
    frame();
    // Drops the first finger's events, so that its own PointerDown cannot satisfy the check below.
    heard.clear();
    send(engine::PointerEvent::Type::down, 2, {1000, 600});
    // Press and release are queued for the same frame, and both must still be delivered, in order.
    send(engine::PointerEvent::Type::up, 2, {1000, 600});
    frame();
    EXPECT_TRUE(heardInOrder({Type::PointerDown, Type::PointerUp, Type::PointerClick}));
    EXPECT_EQ(pad->TrackedId(), 1);
    // The first finger is 100 px from its press, a full radius, and the second finger's release
    // has not zeroed the axis.
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Horizontal"), 1.0f, 1e-5f) << "the first finger keeps steering";
}

}  // namespace
