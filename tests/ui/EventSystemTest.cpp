// The event system: which callbacks each object gets for a press, a move and a release, in
// what order, and which object takes them.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "UiTest.h"
#include "engine/core/Log.h"
#include "engine/ui/RaycastRedirect.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Two buttons side by side; A holds a label (no handlers) over its lower half.
constexpr Vec2 kOnA{200, 250};       // A's body
constexpr Vec2 kOnLabel{200, 195};   // A's label, 8 pixels below A's body at (200, 203)
constexpr Vec2 kOnB{700, 200};
constexpr Vec2 kOnNothing{1000, 600};

// Fixture with two recording buttons whose callbacks land in one shared list, so a test can check
// the order between objects as well as within one.
class PointerSequences : public UiTest {
protected:
    // A covers 100 to 300 on both axes. Its label is placed relative to A and so covers x 150 to
    // 250 and y 150 to 200: (200, 195) hits the label and (200, 203) hits A itself. The label gets
    // no recorder, so a hit on it has to be passed up to A.
    PointerSequences() {
        engine::Canvas& cv = canvas();
        a = &record(box(cv.object(), "A", Rect{100, 100, 200, 200}).object(), "A");
        box(a->object(), "Label", Rect{50, 50, 100, 50});
        b = &record(box(cv.object(), "B", Rect{600, 100, 200, 200}).object(), "B");
    }

    Recorder& record(engine::SceneObject& o, const std::string& name) {
        auto& r = o.addComponent<Recorder>();
        r.log = &calls;
        r.name = name;
        return r;
    }

    CallLog calls;           ///< every callback, in order
    Recorder* a = nullptr;   ///< on button A
    Recorder* b = nullptr;   ///< on button B
};

// One row of the table below. The outer vector of `frames` is split by frame and the inner one by
// event, so the same events can be tried spread over frames or packed into one.
struct Sequence {
    std::string name;
    std::vector<std::vector<PointerEvent>> frames;  ///< events of each frame
    std::vector<std::string> expected;              ///< every callback, in order

    // GoogleTest finds this friend by argument lookup and prints the row's name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }
};

class PointerSequence : public PointerSequences, public ::testing::WithParamInterface<Sequence> {};

// The match covers the whole list, so an extra, missing or swapped callback fails the row. An
// empty `expected` demands that nothing was called.
TEST_P(PointerSequence, DeliversTheCallbacksInOrder) {
    for (const auto& f : GetParam().frames) frameWith(f);
    EXPECT_THAT(calls, ElementsAreArray(GetParam().expected));
}

const Vec2 kRight{1, 0};

// Finger rows end with an exit because lifting a finger ends its hover; the mouse row, pointer 0,
// has none. A move of 9 pixels stays a click and 10 begins a drag. The star shows from the first
// drag callback to endDrag, not on beginDrag itself. Hover changes come before beginDrag, and a
// release runs up, click, drop, endDrag. A click needs the release over the pressed object, while
// drop goes to whatever lies under the release. The last argument turns each row's name into its
// test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerSequence,
    ::testing::Values(
        Sequence{"fingerTap", {{down(kOnA), up(kOnA)}}, {"A:enter", "A:down", "A:ipd", "A:up", "A:click", "A:exit"}},
        Sequence{"mouseTapStaysOver", {{down(kOnA, 0)}, {up(kOnA, 0)}}, {"A:enter", "A:down", "A:ipd", "A:up", "A:click"}},
        Sequence{"wobbleUnderTheThresholdIsNoDrag",
                 {{down(kOnA)}, {move(kOnA + kRight * 9)}, {up(kOnA + kRight * 9)}},
                 {"A:enter", "A:down", "A:ipd", "A:up", "A:click", "A:exit"}},
        Sequence{"dragOnTheButtonStillClicks",
                 {{down(kOnA)}, {move(kOnA + kRight * 10)}, {move(kOnA + kRight * 40)}, {up(kOnA + kRight * 40)}},
                 {"A:enter", "A:down", "A:ipd", "A:beginDrag", "A:drag*", "A:drag*", "A:up*", "A:click*", "A:drop*",
                  "A:endDrag*", "A:exit"}},
        Sequence{"draggedOffAndReleasedElsewhereDoesNotClick",
                 {{down(kOnA)}, {move(kOnB)}, {up(kOnB)}},
                 {"A:enter", "A:down", "A:ipd", "A:exit", "B:enter", "A:beginDrag", "A:drag*", "A:up*", "B:drop*",
                  "A:endDrag*", "B:exit"}},
        Sequence{"draggedOffAndBackClicks",
                 {{down(kOnA)}, {move(kOnB)}, {move(kOnA)}, {up(kOnA)}},
                 {"A:enter", "A:down", "A:ipd", "A:exit", "B:enter", "A:beginDrag", "A:drag*", "B:exit*", "A:enter*",
                  "A:drag*", "A:up*", "A:click*", "A:drop*", "A:endDrag*", "A:exit"}},
        Sequence{"fromOnePartOfAButtonToAnother",
                 {{down(kOnLabel)}, {move(Vec2{200, 203})}, {up(Vec2{200, 203})}},
                 {"A:enter", "A:down", "A:ipd", "A:up", "A:click", "A:exit"}},
        Sequence{"releasedOverAButtonThatWasNotPressed", {{down(kOnNothing)}, {up(kOnA)}}, {}},
        Sequence{"everythingInOneFrame",
                 {{down(kOnA), move(kOnA + kRight * 20), up(kOnA + kRight * 20), down(kOnB), up(kOnB)}},
                 {"A:enter", "A:down", "A:ipd", "A:beginDrag", "A:drag*", "A:up*", "A:click*", "A:drop*", "A:endDrag*",
                  "A:exit", "B:enter", "B:down", "B:ipd", "B:up", "B:click", "B:exit"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PointerSequences, ThePointerRecordFollowsThePress) {
    frameWith({down(kOnA)});
    // Pointer 1 is the default finger. The reference is read again after the next frame, which
    // relies on the record staying in place while the finger is down; it must not be read after
    // the release, when the record is erased.
    const engine::PointerEventData& d = events->pointers().at(1);
    EXPECT_EQ(d.pointerPress.get(), &a->object());
    EXPECT_EQ(d.pointerDrag.get(), &a->object());
    EXPECT_EQ(d.pointerEnter.get(), &a->object());
    EXPECT_TRUE(d.eligibleForClick);
    EXPECT_EQ(d.pressPosition, kOnA);

    // 15 pixels is past the threshold, so the drag starts. `position` and `delta` follow the move
    // while `pressPosition` keeps the starting point.
    frameWith({move(kOnA + kRight * 15)});
    EXPECT_TRUE(d.dragging);
    EXPECT_EQ(d.delta, kRight * 15);
    EXPECT_EQ(d.position, kOnA + kRight * 15);
    EXPECT_EQ(d.pressPosition, kOnA);

    frameWith({up(kOnA + kRight * 15)});
    EXPECT_EQ(events->pointers().count(1), 0u);  // a finger's record goes with it
}

TEST_F(PointerSequences, TwoFingersAreTrackedSeparately) {
    frameWith({down(kOnA, 1), down(kOnB, 2)});
    EXPECT_EQ(events->pointers().size(), 2u);
    // Finger 1 starts dragging in the same frame in which finger 2 lifts. B's up, click and exit
    // carry no star, which shows that the drag state belongs to one pointer and does not leak to
    // the other.
    frameWith({move(kOnA + kRight * 30, 1), up(kOnB, 2)});
    frameWith({up(kOnA + kRight * 30, 1)});
    EXPECT_THAT(calls, ElementsAre("A:enter", "A:down", "A:ipd", "B:enter", "B:down", "B:ipd", "A:beginDrag", "A:drag*", "B:up",
                                   "B:click", "B:exit", "A:up*", "A:click*", "A:drop*", "A:endDrag*", "A:exit"));
    EXPECT_TRUE(events->pointers().empty());
}

TEST_F(PointerSequences, APressedObjectThatIsDestroyedGetsNothingMore) {
    frameWith({down(kOnA)});
    runtime.destroy(a->object());
    // The frame lets the destruction finish, and clearing the list drops the callbacks of the
    // press itself. What remains to check is that the later move and release reach nobody, though
    // the pointer went down on A. `a` must not be used from here on.
    frames(1);
    calls.clear();
    frameWith({move(kOnA + kRight * 50), up(kOnA + kRight * 50)});
    EXPECT_THAT(calls, IsEmpty());
}

// Only the recorder component is switched off; A's graphic stays. The tap on B afterwards shows
// that input still works and that the silence comes from A alone.
TEST_F(PointerSequences, ADisabledHandlerTakesNothingAndTheHitStillCounts) {
    a->setEnabled(false);
    tap(kOnA);
    tap(kOnB);
    EXPECT_THAT(calls, ElementsAre("B:enter", "B:down", "B:ipd", "B:up", "B:click", "B:exit"));
}

class DragThreshold : public UiTest {
protected:
    DragThreshold() : UiTest(settingsWithDragThreshold(30)) {}
};

// The threshold is inclusive: from x 100 to 129 is 29 pixels and gives no drag, while 130 makes 30
// and begins one. The pad covers the whole area, so no hover change can mix into the list.
TEST_F(DragThreshold, ComesFromTheProjectSettings) {
    engine::Canvas& cv = canvas();
    auto& r = box(cv.object(), "Pad", Rect{0, 0, 1280, 720}).object().addComponent<Recorder>();
    CallLog calls;
    r.log = &calls;
    r.name = "Pad";
    EXPECT_EQ(events->dragThreshold(), 30);
    frameWith({down(Vec2{100, 100}), move(Vec2{129, 100})});
    EXPECT_THAT(calls, ElementsAre("Pad:enter", "Pad:down", "Pad:ipd"));
    frameWith({move(Vec2{130, 100})});
    EXPECT_THAT(calls, ElementsAre("Pad:enter", "Pad:down", "Pad:ipd", "Pad:beginDrag", "Pad:drag*"));
}

class HandlerChoice : public UiTest {
protected:
    // The type parameter lets a test attach a recorder that takes fewer callbacks, such as
    // PressRecorder, while the default takes the full set.
    template <class R = Recorder>
    R& record(engine::SceneObject& o, const std::string& name) {
        auto& r = o.addComponent<R>();
        r.log = &calls;
        r.name = name;
        return r;
    }
    CallLog calls;  ///< every callback, in order
};

TEST_F(HandlerChoice, TwoHandlersOnOneObjectBothGetEachEventInComponentOrder) {
    engine::SceneObject& o = box(canvas().object(), "Both", Rect{0, 0, 100, 100}).object();
    // The first handler throws on click only. "1:click" is still expected, as is "2:click" after
    // it: the exception is caught per handler, logged with the object's path and the callback's
    // name, and does not stop the second handler or the exit that follows.
    record(o, "1").onCall = [](const std::string& what) {
        if (what == "click") throw std::runtime_error("the first handler fails");
    };
    record(o, "2");
    engine::log::Capture log;
    tap(Vec2{50, 50});
    EXPECT_THAT(calls, ElementsAre("1:enter", "2:enter", "1:down", "2:down", "1:ipd", "2:ipd", "1:up", "2:up", "1:click", "2:click",
                                   "1:exit", "2:exit"));
    EXPECT_TRUE(log.contains("Canvas/Both", engine::log::Level::error));
    EXPECT_TRUE(log.contains("pointerClick(): the first handler fails", engine::log::Level::error));
}

// Grandparent (all callbacks) > parent (presses only) > child (a graphic, no handlers).
TEST_F(HandlerChoice, EachCallbackGoesToTheNearestAncestorThatTakesIt) {
    engine::SceneObject& grandparent = box(canvas().object(), "Grandparent", Rect{0, 0, 400, 400}).object();
    record(grandparent, "G");
    engine::SceneObject& parent = box(grandparent, "Parent", Rect{0, 0, 200, 200}).object();
    record<PressRecorder>(parent, "P");
    box(parent, "Child", Rect{0, 0, 100, 100});

    // The hit is the child, which handles nothing. Down, up and click stop at the parent, while
    // enter, ipd and exit pass it by and reach the grandparent, so one tap is shared between two
    // objects.
    tap(Vec2{50, 50});
    EXPECT_THAT(calls, ElementsAre("G:enter", "P:down", "G:ipd", "P:up", "P:click", "G:exit"));

    calls.clear();
    tap(Vec2{300, 300});  // the grandparent's own graphic
    EXPECT_THAT(calls, ElementsAre("G:enter", "G:down", "G:ipd", "G:up", "G:click", "G:exit"));
}

// The button takes the press and the list takes the drag. When the drag begins, the button gets
// its up early and loses the click, even though (50, 80) is still inside it. Where one object
// takes both, as in the dragOnTheButtonStillClicks row, the click survives.
TEST_F(HandlerChoice, ADragBegunAboveAButtonTakesThePressOver) {
    engine::SceneObject& list = box(canvas().object(), "List", Rect{0, 0, 400, 400}).object();
    record(list, "List");
    record<PressRecorder>(box(list, "Button", Rect{0, 0, 100, 100}).object(), "Button");

    frameWith({down(Vec2{50, 50})});
    frameWith({move(Vec2{50, 80})});
    frameWith({up(Vec2{50, 80})});
    EXPECT_THAT(calls, ElementsAre("List:enter", "Button:down", "List:ipd", "List:beginDrag", "Button:up", "List:drag*",
                                   "List:drop*", "List:endDrag*", "List:exit"));
}

TEST_F(HandlerChoice, ADisabledCanvasOrAGraphicThatIsNoRaycastTargetTakesNoHits) {
    engine::Canvas& below = canvas("Below", 0);
    record(box(below.object(), "Under", Rect{0, 0, 200, 200}).object(), "Under");
    engine::Canvas& above = canvas("Above", 1);
    engine::Image& cover = box(above.object(), "Cover", Rect{0, 0, 200, 200});
    record(cover.object(), "Cover");

    // Confirms first that the cover really is in front; otherwise the taps reaching "Under" would
    // prove nothing. The two cases are then tried one at a time, with the canvas enabled again
    // before the raycast flag is cleared.
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &cover);
    above.setEnabled(false);
    tap(Vec2{50, 50});
    above.setEnabled(true);
    cover.raycastTarget = false;
    tap(Vec2{60, 60});
    EXPECT_THAT(calls, ElementsAre("Under:enter", "Under:down", "Under:ipd", "Under:up", "Under:click", "Under:exit", "Under:enter",
                                   "Under:down", "Under:ipd", "Under:up", "Under:click", "Under:exit"));
    // The point is outside both 200 by 200 images, so there is nothing to hit.
    EXPECT_EQ(events->raycast(Vec2{500, 500}), nullptr);
}

TEST_F(HandlerChoice, ACoverWithARaycastRedirectHandsItsTouchesToTheTargetOverWhatLiesBetween) {
    engine::Canvas& bottom = canvas("Bottom", 0);
    engine::SceneObject& surface = box(bottom.object(), "Surface", Rect{0, 0, 400, 400}).object();
    record(surface, "Surface");
    engine::Canvas& middle = canvas("Middle", 1);
    // The button lies between the cover and the surface and has its own recorder, so a touch that
    // leaked to it would show up in the list.
    engine::SceneObject& button = box(middle.object(), "Button", Rect{0, 0, 100, 100}).object();
    record(button, "Button");
    engine::Canvas& top = canvas("Top", 2);
    engine::SceneObject& cover = box(top.object(), "Cover", Rect{0, 0, 400, 400}).object();
    cover.addComponent<engine::RaycastRedirect>().target = &surface;

    tap(Vec2{50, 50});
    EXPECT_EQ(events->pressTarget(Vec2{50, 50}), &surface);
    // Without an active target the cover keeps its hits; it handles nothing, so nothing is pressed.
    surface.setActive(false);
    tap(Vec2{50, 50});
    // The button under the cover is still not found: a redirect without an active target blocks
    // what is below instead of letting the touch through.
    EXPECT_EQ(events->pressTarget(Vec2{50, 50}), nullptr);
    EXPECT_THAT(calls, ElementsAre("Surface:enter", "Surface:down", "Surface:ipd", "Surface:up", "Surface:click", "Surface:exit"));
}

TEST_F(HandlerChoice, TheHigherSortingOrderWinsWhateverTheOrderOfMaking) {
    engine::Canvas& high = canvas("High", 5);
    engine::Image& top = box(high.object(), "Top", Rect{0, 0, 200, 200});
    engine::Canvas& low = canvas("Low", 1);
    engine::Image& bottom = box(low.object(), "Bottom", Rect{0, 0, 200, 200});
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &top);
    // Raising the order from 1 to 9 puts this canvas over the one at 5. The very next raycast has
    // to see it, with no frame run in between.
    low.sortingOrder = 9;
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &bottom);
    // Inside a canvas the element drawn last (a later sibling, or a child over its parent) wins.
    engine::Image& later = box(low.object(), "Later", Rect{0, 0, 100, 100});
    // The child covers only the first 10 pixels of its parent, so (5, 5) hits the child and (50,
    // 50) the parent. Once the child is inactive, (5, 5) falls to the parent.
    engine::Image& child = box(later.object(), "Child", Rect{0, 0, 10, 10});
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &later);
    EXPECT_EQ(events->raycast(Vec2{5, 5}), &child);
    child.object().setActive(false);
    EXPECT_EQ(events->raycast(Vec2{5, 5}), &later);
}

TEST_F(UiTest, OnlyOneEventSystemTakesInput) {
    engine::log::Capture log;
    engine::SceneObject& second = runtime.createObject("SecondEventSystem");
    // The fixture's event system is already current, so adding a second one logs a warning naming
    // the newcomer's object and leaves the current one in place.
    second.addComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::current(), events);
    EXPECT_TRUE(log.contains("SecondEventSystem", engine::log::Level::warning));

    // The second system does not step in when the first goes inactive: there is no current one
    // until the first is active again.
    events->object().setActive(false);
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
    events->object().setActive(true);
    EXPECT_EQ(engine::EventSystem::current(), events);
}

}  // namespace
}  // namespace uitest
