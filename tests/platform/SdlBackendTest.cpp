// The window backend on SDL's offscreen driver: SDL events pushed into its queue come out of
// the runtime's input phase as pointer events in pixels from the bottom left.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlAvailable.h"
#include "tests/support/ScratchFolder.h"
#include "engine/core/Screen.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace {

using Type = engine::PointerEvent::Type;

/// What the input phase of each frame was handed.
class InputLog : public engine::FrameSystem {
public:
    // Adds an entry even when no event came, so the index in frames is the number of the frame.
    void processInput(const std::vector<engine::PointerEvent>& events) override {
        frames.push_back(events);
    }
    std::vector<std::vector<engine::PointerEvent>> frames;  ///< per frame, in order
};

// A pointer event as a test states it, with the place already in pixels from the bottom left.
struct Expected {
    Type type;
    int id;
    float x, y;
};

// Takes the place in window pixels from the top left, as SDL gives it. `which` tells the mouse;
// SDL_TOUCH_MOUSEID there marks a press SDL made out of a touch.
void pushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// x and y are fractions of the window from 0 to 1, measured from the top left, not pixels.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// The size check returns from this helper when it fails, so the loop never reads past the end of
// `got`; the calling test itself runs on.
void expectEvents(const std::vector<engine::PointerEvent>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_FLOAT_EQ(got[i].position.x, want[i].x);
        EXPECT_FLOAT_EQ(got[i].position.y, want[i].y);
    }
}

class SdlBackendTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        SKIP_WITHOUT_GL();
        runtime.addSystem(input);
    }
    // Also runs after a skipped SetUp, with no backend open. The backend goes first because it
    // drives the runtime, and the log is taken out because, declared later, it is destroyed before
    // the runtime.
    void TearDown() override {
        backend.reset();
        runtime.removeSystem(input);
    }

    /// Opens the backend offscreen; fixed 1/60 s frames unless `paced`.
    void open(bool paced = false) {
        engine::SdlBackend::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.fixedStep = !paced;
        o.dataDir = data.path();
        // A failed check below leaves only open(), not the test that called it.
        backend = std::make_unique<engine::SdlBackend>(runtime, o);
        ASSERT_TRUE(backend->isOpen()) << backend->error();
    }

    testsupport::ScratchFolder data{"platform"};     ///< screenshots
    engine::Runtime runtime;                       ///< the engine driven
    InputLog input;                                ///< its input phase
    std::unique_ptr<engine::SdlBackend> backend;   ///< under test
};

TEST_F(SdlBackendTest, MouseAndFingersArrivePixelsFromTheBottomLeftWithTheirIds) {
    open();
    // All of these wait in SDL's queue until the single step below, which has to hand them over in
    // the order they were pushed.
    pushMouseMotion(5, 5);                                         // no button held: nothing
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    pushMouseMotion(30, 40);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // a touch posing as the mouse
    pushFinger(SDL_FINGERDOWN, 900000000001, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 77, 0.0f, 0.0f);
    pushFinger(SDL_FINGERUP, 900000000001, 1.0f, 1.0f);
    pushFinger(SDL_FINGERDOWN, 5, 1.0f, 0.0f);                     // gets the freed id 1
    pushFinger(SDL_FINGERMOTION, 77, 0.25f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 123, 0.5f, 0.5f);                 // never went down: nothing
    pushMouseButton(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_RIGHT);  // not the left button: nothing
    pushMouseButton(SDL_MOUSEBUTTONUP, 30, 40);
    backend->step();

    EXPECT_EQ(engine::Screen::width(), kWidth);
    EXPECT_EQ(engine::Screen::height(), kHeight);
    ASSERT_EQ(input.frames.size(), 1u);
    // The mouse keeps x and flips y against the last row: 20 becomes 239 - 20 = 219. Finger
    // fractions are scaled by 319 and 239, the last column and row, so (0.5, 0.25) becomes (159.5,
    // 239 - 59.75 = 179.25). The mouse has id 0 and fingers count from 1.
    expectEvents(input.frames[0], {
                                      {Type::down, 0, 10, 219},
                                      {Type::move, 0, 30, 199},
                                      {Type::down, 1, 159.5f, 179.25f},
                                      {Type::down, 2, 0, 239},
                                      {Type::up, 1, 319, 0},
                                      {Type::down, 1, 319, 239},
                                      {Type::move, 2, 79.75f, 119.5f},
                                      {Type::up, 0, 30, 199},
                                  });

    // With nothing new in the queue the frame is empty: events are handed over once, and held
    // pointers do not repeat.
    backend->step();
    ASSERT_EQ(input.frames.size(), 2u);
    EXPECT_TRUE(input.frames[1].empty());
}

TEST_F(SdlBackendTest, LosingFocusLiftsEveryHeldPointerWhereItLastWas) {
    open();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    pushFinger(SDL_FINGERDOWN, 77, 0.0f, 0.0f);
    // Queued straight into the runtime, past SDL, to show that losing focus also lifts pointers
    // the window never saw.
    runtime.queuePointer({Type::down, 5, {200, 100}});  // a finger of a script or the bot
    runtime.queuePointer({Type::move, 5, {210, 90}});
    backend->step();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouseMotion(100, 100);                     // the button counts as up now
    pushFinger(SDL_FINGERUP, 77, 0.5f, 0.5f);      // its up comes too late: already lifted
    pushFinger(SDL_FINGERDOWN, 78, 0.0f, 0.0f);    // a new finger starts from id 1 again
    backend->step();
    ASSERT_EQ(input.frames.size(), 2u);
    // The lifts come first, each at its pointer's last place: pointer 5 at (210, 90), where it
    // moved to, not at (200, 100), where it went down. Only then does finger 78 go down, with id 1
    // free again.
    expectEvents(input.frames[1],
                 {{Type::up, 0, 10, 219}, {Type::up, 1, 0, 239}, {Type::up, 5, 210, 90}, {Type::down, 1, 0, 239}});
    // Finger 78 is the one still held.
    EXPECT_EQ(runtime.pointers().downCount(), 1u);
}

TEST_F(SdlBackendTest, ScriptedPointersArriveInTheFrameTheirTimeFallsIn) {
    open();
    engine::PointerEvent down{Type::down, 3, {100, 50}};
    engine::PointerEvent up{Type::up, 3, {120, 60}};
    backend->setScript({{0.0, down}, {0.03, up}});  // frames end at 1/60 s and 2/60 s
    backend->run(3);
    ASSERT_EQ(input.frames.size(), 3u);
    expectEvents(input.frames[0], {{Type::down, 3, 100, 50}});
    // 0.03 s lies between 1/60 = 0.0167 and 2/60 = 0.0333, so the up belongs to the second frame.
    expectEvents(input.frames[1], {{Type::up, 3, 120, 60}});
    EXPECT_TRUE(input.frames[2].empty());
    EXPECT_FLOAT_EQ(runtime.time().unscaledDeltaTime(), 1.0f / 60.0f);
}

// Three sources are recorded together: the script, the runtime's own queue and the window. The
// file is then replayed without a window and compared frame by frame.
TEST_F(SdlBackendTest, ARecordingHoldsEveryPointerTheEngineTookAndReplaysIntoTheSameFrames) {
    open();
    const auto file = data.path() / "run.ndjson";
    {
        engine::PointerScriptWriter recorder(file);
        ASSERT_TRUE(recorder.isOpen());
        backend->setRecorder(&recorder);
        backend->setScript({{0.03, {Type::down, 3, {100, 50}}}});  // taken by the second frame
        runtime.queuePointer({Type::down, 7, {1.5f, 2.25f}});       // as a bot hands one over
        pushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
        backend->step();
        backend->step();
        pushMouseButton(SDL_MOUSEBUTTONUP, 10, 20);
        backend->step();
        // Detached before the recorder goes out of scope, since the backend was handed its
        // address; leaving the block then closes the file before it is read.
        backend->setRecorder(nullptr);
        backend->step();  // no longer recorded
        // The downs of pointer 7, the mouse and pointer 3, then the mouse's up.
        EXPECT_EQ(recorder.written(), 4u);
    }
    ASSERT_EQ(input.frames.size(), 4u);
    std::string error;
    auto script = engine::readPointerScript(file, error);
    ASSERT_TRUE(script) << error;

    // Runs on the same runtime, so its frames are added to the same log after the four already
    // there.
    engine::HeadlessBackend replay(runtime);
    replay.setScript(std::move(*script));
    replay.runFrames(3);
    ASSERT_EQ(input.frames.size(), 7u);
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const auto& taken = input.frames[f];
        std::vector<Expected> want;
        for (const auto& e : taken) want.push_back({e.type, e.id, e.position.x, e.position.y});
        // Frame 3 was not recorded, so the replay starts at index 4: frame 0 is compared with 4, 1
        // with 5 and 2 with 6.
        expectEvents(input.frames[4 + f], want);
    }
    EXPECT_EQ(input.frames[0].size(), 2u) << "the bot's event and the window's press";
}

TEST_F(SdlBackendTest, PacedFramesLastAtLeastOneTargetPeriodAndRecordTheirCost) {
    open(/*paced=*/true);
    backend->run(3);
    EXPECT_EQ(backend->frames(), 3);
    // The pacing sleep makes each frame after the first at least 1/60 s long (less 1 ms of
    // timer rounding); how long beyond that is up to the machine.
    EXPECT_GE(runtime.time().unscaledDeltaTime(), 1.0f / 60.0f - 0.001f);
    // The cost is measured time, different on each run, so it is only required to be above zero.
    EXPECT_GT(backend->renderSystem()->stats().frameMs, 0.0);
}

TEST_F(SdlBackendTest, EscapeQuitAndClosingTheWindowEachEndTheRun) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*push)();
    };
    const Case cases[] = {
        {"Esc", [] { pushKey(SDLK_ESCAPE); }},
        {"quit event", [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         }},
        {"window closed", [] { pushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.push();
        backend->run(5);  // stops after the first frame
        // Tells a run ended by the request from one that used up its five frames.
        EXPECT_TRUE(backend->quitRequested());
        EXPECT_EQ(backend->frames(), 1);
        // The next case opens a new backend, so neither the quit request nor the frame count
        // carries over.
        backend.reset();
    }
}

}  // namespace
