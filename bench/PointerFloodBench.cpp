// A frame of the shipped first level that takes a flood of pointer events: a finger on the
// stick (walking the player) whose moves arrive by the thousand in one frame, against the same
// frame with one move. Every event goes through the runtime's pointer gate, the event system's
// raycast against the shown canvases, the touch pad's drag and the joystick's knob.
//
// Goal: 10,000 events in one frame at most 50 ms (5 µs an event), so a flood costs a few frames
// and no more.
//
// Only the frame is timed (thread CPU time, bench/ThreadClock.h), the two kinds in turns within
// an iteration. Each timed frame is checked to have taken its last event: the event system's
// record of the finger is at the last move's place and the pad still steers with it, so a flood
// that was dropped cannot look fast.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "app/GameSession.h"
#include "bench/BenchSession.h"
#include "bench/ThreadClock.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "src/input/InputManager.h"
#include "src/input/TouchPad.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"

namespace {

using Type = engine::PointerEvent::Type;

/// Runs one frame with `moves` moves of finger 1 around `centre`; its thread CPU seconds, or a
/// negative number when the frame did not take the last move.
double floodFrame(tarvex_app::GameSession& session, int moves, engine::Vec2 centre, int round) {
    engine::Vec2 last;
    for (int i = 0; i < moves; ++i) {
        const float angle = static_cast<float>(i + round) * 0.01f;
        last = centre + engine::Vec2{std::sin(angle), std::cos(angle)} * 200.0f;
        session.runtime().queuePointer({Type::move, 1, last});
    }
    const double begin = bench::threadSeconds();
    session.backend().step();
    const double seconds = bench::threadSeconds() - begin;
    const auto& pad = *Orbin::InputSystem::InputManager::Instance()->MainTouchPad();
    const auto& pointers = engine::EventSystem::current()->pointers();
    const auto finger = pointers.find(1);
    if (!pad.IsDragging() || pad.TrackedId() != 1 || finger == pointers.end() || finger->second.position != last) return -1.0;
    return seconds;
}

void BM_PointerFloodFrame(benchmark::State& state) {
    const int moves = static_cast<int>(state.range(0));
    TempDataDir data;
    std::optional<tarvex_app::GameSession> session;
    if (!openSession(state, data, session)) return;
    if (!session->start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < 600 && !(LevelBuilder::Instance() && LevelBuilder::Instance()->Level()); ++i) session->backend().step();
    if (!LevelBuilder::Instance() || !LevelBuilder::Instance()->Level()) {
        state.SkipWithError("the first level never registered");
        return;
    }
    session->backend().runFrames(2);
    const engine::Vec2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    session->runtime().queuePointer({Type::down, 1, centre});  // the menu goes, the pad takes the finger
    session->backend().runFrames(10);

    double flood = 0, single = 0;
    std::int64_t frames = 0;
    int round = 0;
    for (auto _ : state) {
        // In turns: the one-move frame first on even rounds, the flood first on odd ones.
        const bool floodFirst = round % 2 == 1;
        double a = floodFrame(*session, floodFirst ? moves : 1, centre, round);
        double b = floodFrame(*session, floodFirst ? 1 : moves, centre, round + 1);
        if (a < 0 || b < 0) {
            state.SkipWithError("a frame did not take its last pointer event");
            return;
        }
        if (floodFirst) std::swap(a, b);
        single += a;
        flood += b;
        state.SetIterationTime(a + b);
        ++frames;
        round += 2;
    }
    state.counters["flood_ms"] = flood / static_cast<double>(frames) * 1e3;
    state.counters["one_move_ms"] = single / static_cast<double>(frames) * 1e3;
    state.counters["per_event_us"] = (flood - single) / static_cast<double>(frames) / (moves - 1) * 1e6;
}
BENCHMARK(BM_PointerFloodFrame)->ArgName("moves")->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
