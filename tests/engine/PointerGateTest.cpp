// The gate raw pointer events pass on their way into the runtime: what the input phase is
// handed for events no screen could give (off the screen, not finite, from no pointer), and the
// ups a lost focus makes for every pointer that is down.

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace enginetest {
namespace {

using Type = engine::PointerEvent::Type;
using engine::PointerEvent;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// What each input phase was handed.
class InputLog : public engine::FrameSystem {
public:
    void processInput(const std::vector<PointerEvent>& events) override { frames.push_back(events); }
    std::vector<std::vector<PointerEvent>> frames;  ///< per frame, in order
};

struct GateCase {
    std::string name;
    std::vector<PointerEvent> queued;  ///< queued in one frame
    bool loseFocus = false;            ///< then every pointer is lifted, in the same frame
    std::vector<PointerEvent> handed;  ///< what the input phase gets
    int warnings = 0;                  ///< log warnings (one a frame at most, however many broken events)
    std::size_t broken = 0;            ///< events refused or repaired for what they carried

    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};

class PointerGate : public EngineTest, public ::testing::WithParamInterface<GateCase> {
protected:
    PointerGate() {
        engine::Screen::setSize(1280, 720);
        runtime.addSystem(input);
    }
    ~PointerGate() override { runtime.removeSystem(input); }

    InputLog input;  ///< the input phase
};

TEST_P(PointerGate, HandsOnOnlyWhatAScreenCouldGive) {
    engine::log::Capture log;
    for (const PointerEvent& e : GetParam().queued) runtime.queuePointer(e);
    if (GetParam().loseFocus) runtime.liftAllPointers();
    frame();
    ASSERT_EQ(input.frames.size(), 1u);
    const std::vector<PointerEvent>& got = input.frames[0];
    const std::vector<PointerEvent>& want = GetParam().handed;
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].position, want[i].position);
    }
    EXPECT_EQ(log.count(engine::log::Level::warning), GetParam().warnings);
    EXPECT_EQ(runtime.pointers().repaired(), GetParam().broken);
    if (GetParam().loseFocus) {
        EXPECT_EQ(runtime.pointers().downCount(), 0u);
    }
}

PointerEvent down(int id, float x, float y) { return {Type::down, id, {x, y}}; }
PointerEvent move(int id, float x, float y) { return {Type::move, id, {x, y}}; }
PointerEvent up(int id, float x, float y) { return {Type::up, id, {x, y}}; }

INSTANTIATE_TEST_SUITE_P(
    Gate, PointerGate,
    ::testing::Values(
        GateCase{"onTheScreenPassesUnchanged", {down(1, 10, 20), move(1, 30.5f, 40), up(1, 30.5f, 40)}, false,
                 {down(1, 10, 20), move(1, 30.5f, 40), up(1, 30.5f, 40)}},
        GateCase{"offTheScreenIsClampedOntoItsEdge",
                 {down(1, -50, 1e30f), move(1, 5000, -3), move(1, -1e38f, 1e38f), up(1, 1280, 720)}, false,
                 {down(1, 0, 719), move(1, 1279, 0), move(1, 0, 719), up(1, 1279, 719)}},
        GateCase{"aBrokenUpStillLiftsItsFingerWhereItWas", {down(1, 100, 100), move(1, kInf, -kInf), up(1, kNaN, 5)}, false,
                 {down(1, 100, 100), move(1, 100, 100), up(1, 100, 100)}, 1, 2},
        GateCase{"aBrokenPressOfANewFingerIsDroppedAndSoIsItsLift", {down(2, kNaN, kNaN), move(2, 5, 5), up(2, 5, 5)}, false, {}, 1, 1},
        GateCase{"noPointerHasANegativeId", {down(-1, 5, 5), up(-1, 5, 5)}, false, {}, 1, 2},
        GateCase{"aFingerThatIsNotDownNeitherMovesNorLifts", {move(3, 5, 5), up(3, 5, 5)}, false, {}},
        GateCase{"theMouseHoversWithoutAButtonFromItsLastPlace", {move(0, 10, 10), move(0, kNaN, 3)}, false,
                 {move(0, 10, 10), move(0, 10, 10)}, 1, 1},
        GateCase{"aLostFocusLiftsEveryPointerDownInIdOrderQueuedOnesToo",
                 {down(2, 300, 300), down(0, 50, 60), down(1, 700, 100), move(2, 320, 310), up(0, 55, 60), down(0, 70, 80)}, true,
                 {down(2, 300, 300), down(0, 50, 60), down(1, 700, 100), move(2, 320, 310), up(0, 55, 60), down(0, 70, 80),
                  up(0, 70, 80), up(1, 700, 100), up(2, 320, 310)}},
        GateCase{"aLostFocusWithNothingDownLiftsNothing", {down(1, 5, 5), up(1, 5, 5)}, true, {down(1, 5, 5), up(1, 5, 5)}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, PointersLiftedByALostFocusStayUpUntilTheyPressAgain) {
    engine::Screen::setSize(1280, 720);
    InputLog input;
    runtime.addSystem(input);
    runtime.queuePointer(down(1, 100, 100));
    frame();
    runtime.liftAllPointers();
    runtime.liftAllPointers();  // focus lost twice: one up
    runtime.queuePointer(move(1, 120, 100));  // the finger's own events, late: nothing to move or lift
    runtime.queuePointer(up(1, 120, 100));
    frame();
    runtime.queuePointer(down(1, 200, 200));
    frame();
    runtime.removeSystem(input);
    ASSERT_EQ(input.frames.size(), 3u);
    ASSERT_EQ(input.frames[1].size(), 1u);
    EXPECT_EQ(input.frames[1][0].type, Type::up);
    EXPECT_EQ(input.frames[1][0].position, (engine::Vec2{100, 100}));
    ASSERT_EQ(input.frames[2].size(), 1u);
    EXPECT_EQ(input.frames[2][0].type, Type::down);
    EXPECT_TRUE(runtime.pointers().isDown(1));
}

}  // namespace
}  // namespace enginetest
