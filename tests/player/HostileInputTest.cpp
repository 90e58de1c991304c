// The first level played with input no fair screen gives: places far off the screen or not
// numbers at all, ten fingers at once, ten thousand events in one frame, the window shrunk to
// one pixel and back, focus lost while steering. Every case starts with a finger on the stick
// walking the player and ends with the window losing focus; then no finger may be left held
// (the UI got its ups, the pad lets go, the stick shows released, the world crawls again), the
// player stops, nothing reads NaN, and a fresh finger walks the player on: the game goes on.

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "src/input/InputManager.h"
#include "src/input/TouchPad.h"
#include "tests/character/PlayerFixture.h"

namespace playertest {
namespace {

using Type = engine::PointerEvent::Type;
using Orbin::InputSystem::CrossPlatformInputManager;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kWidth = 1280;   ///< the headless screen
constexpr int kHeight = 720;

class HostileInput : public charactertest::PlayerFixture {
public:
    using GameFixture::session;
    using PlayerFixture::frames;

    void SetUp() override {
        engine::Screen::setSize(kWidth, kHeight);
        startLevel();
    }
    void TearDown() override {
        engine::Screen::setSize(kWidth, kHeight);
        PlayerFixture::TearDown();
    }

    void send(Type type, int id, engine::Vec2 at) { session->runtime().queuePointer({type, id, at}); }
    static engine::Vec2 centre() { return {kWidth / 2.0f, kHeight / 2.0f}; }
    /// Where the stick finger ends its drag: 30% of the height above the centre.
    static engine::Vec2 steered() { return centre() + engine::Vec2{0, 0.3f * kHeight}; }

    /// Finger 1 pressed at the centre and dragged up over ten frames, then held: the player walks.
    void walkFinger() {
        send(Type::down, 1, centre());
        frames(1);
        for (int i = 1; i <= 10; ++i) {
            send(Type::move, 1, centre() + engine::Vec2{0, 0.03f * kHeight * static_cast<float>(i)});
            frames(1);
        }
    }

    static engine::Vec3 position() { return player()->transform().position(); }
    static Orbin::InputSystem::TouchPad& pad() { return *Orbin::InputSystem::InputManager::Instance()->MainTouchPad(); }
    float alphaOf(const char* name) {
        engine::SceneObject* o = session->runtime().findObjectNamed(name);
        return o ? o->getComponent<engine::CanvasRenderer>()->getAlpha() : -1.0f;
    }
    static bool finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

struct HostileCase {
    std::string name;
    std::function<void(HostileInput&)> play;  ///< what happens while finger 1 steers

    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostileInputCase : public HostileInput, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileInputCase, NoFingerIsLeftHeldAndTheGameGoesOn) {
    engine::log::Capture log;
    const engine::Vec3 start = position();
    walkFinger();
    frames(30);
    ASSERT_TRUE(pad().IsDragging());
    ASSERT_EQ(alphaOf("JoystickKnob"), 1.0f) << "the stick shows held";

    GetParam().play(*this);
    session->backend().loseFocus();
    frames(1);

    // Every finger was lifted: the UI holds none, the pad let go and the stick shows released.
    EXPECT_TRUE(engine::EventSystem::current()->pointers().empty());
    EXPECT_EQ(session->runtime().pointers().downCount(), 0u);
    EXPECT_FALSE(pad().IsDragging());
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(alphaOf("JoystickKnob"), 0.0f);
    EXPECT_EQ(alphaOf("JoystickBase"), 0.0f);
    EXPECT_EQ(timeController().TargetTimeScale(), timeController().Data().IdleTimeScale()) << "the world is told to crawl again";

    // The player comes to a stop (the world crawls, so give it time).
    frames(60);
    const engine::Vec3 stopped = position();
    frames(120);
    ASSERT_TRUE(finite(stopped));
    EXPECT_LT(engine::distance(stopped, position()), 0.01f) << "still moving with no finger down";
    EXPECT_GT(engine::distance(start, stopped), 0.1f) << "the player walked while the finger steered";
    EXPECT_TRUE(std::isfinite(player()->Health()));
    EXPECT_TRUE(std::isfinite(timeScale()));

    // The game goes on: a fresh finger walks the player on.
    walkFinger();
    frames(120);
    EXPECT_GT(engine::distance(stopped, position()), 0.5f) << "a new finger does not walk the player";
    EXPECT_EQ(log.count(engine::log::Level::error), 0) << log.entries().back().message;
}

/// Ten thousand moves in one frame, circling the press point, the last one straight up.
void flood(HostileInput& t) {
    for (int i = 0; i < 10000; ++i) {
        const float angle = static_cast<float>(i) * 0.01f;
        t.send(Type::move, 1, HostileInput::centre() + engine::Vec2{std::sin(angle), std::cos(angle)} * 200.0f);
    }
    t.send(Type::move, 1, HostileInput::steered());
    t.frames(1);
    // The frame took the last place: the stick reads the drag straight up, as before the flood.
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
    EXPECT_GT(CrossPlatformInputManager::GetAxis("Vertical"), 0.5f);
    t.frames(10);
}

INSTANTIATE_TEST_SUITE_P(
    FirstLevel, HostileInputCase,
    ::testing::Values(
        HostileCase{"focusLostWhileSteering", [](HostileInput&) {}},
        HostileCase{"focusLostAndRegainedTwice",
                    [](HostileInput& t) {
                        t.session->backend().loseFocus();
                        t.frames(5);
                        t.walkFinger();
                        t.frames(10);
                        t.session->backend().loseFocus();
                        t.frames(5);
                        t.walkFinger();
                        t.frames(10);
                    }},
        HostileCase{"tenFingersAtOnce",
                    [](HostileInput& t) {
                        for (int id = 2; id <= 11; ++id) {
                            t.send(Type::down, id, {100.0f + 100.0f * static_cast<float>(id), 150.0f});
                        }
                        t.frames(2);
                        for (int id = 2; id <= 11; ++id) {
                            t.send(Type::move, id, {100.0f + 100.0f * static_cast<float>(id), 250.0f});
                        }
                        t.frames(10);
                        EXPECT_EQ(t.pad().TrackedId(), 1) << "the stick keeps its own finger";
                    }},
        HostileCase{"placesOffTheScreenAndNotNumbers",
                    [](HostileInput& t) {
                        const std::vector<engine::Vec2> places{{-1e30f, 5},  {1e30f, 1e30f}, {kNaN, kNaN},     {kInf, -kInf},
                                                               {-5, -5},     {1e9f, 360},    {640, kNaN},      {-kInf, kInf}};
                        for (engine::Vec2 at : places) {
                            t.send(Type::move, 1, at);
                            t.frames(2);
                            EXPECT_TRUE(std::isfinite(CrossPlatformInputManager::GetAxis("Horizontal")));
                            EXPECT_TRUE(std::isfinite(CrossPlatformInputManager::GetAxis("Vertical")));
                        }
                        t.send(Type::down, 2, {kNaN, 100});  // no place and no last place: dropped
                        t.send(Type::down, 3, {1e9f, -1e9f});
                        t.frames(2);
                        t.send(Type::up, 3, {kNaN, kNaN});   // still lifts, where it last was
                        t.send(Type::down, -7, {100, 100});  // no such pointer
                        t.frames(10);
                        EXPECT_TRUE(HostileInput::finite(HostileInput::position()));
                    }},
        HostileCase{"tenThousandEventsInOneFrame", flood},
        HostileCase{"resizedToOnePixelAndBack",
                    [](HostileInput& t) {
                        t.session->backend().resize(1, 1);
                        t.send(Type::move, 1, HostileInput::steered() + engine::Vec2{40, 0});
                        t.frames(30);
                        t.session->backend().resize(0, -5);  // at least one pixel all the same
                        t.frames(5);
                        EXPECT_EQ(engine::Screen::width(), 1);
                        t.session->backend().resize(kWidth, kHeight);
                        t.send(Type::move, 1, HostileInput::steered());
                        t.frames(30);
                        EXPECT_TRUE(HostileInput::finite(HostileInput::position()));
                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace playertest
