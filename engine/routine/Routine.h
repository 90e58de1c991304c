#pragma once
// Frame routines: C++20 coroutines that the engine resumes at fixed points of the frame.
//
//   Routine blink() { for (;;) { ...; co_await waitSeconds(0.5f); } }
//   start(blink());   // on a component: the first pass runs at once, inside start()
//
// Awaitables and where they resume:
// - nextFrame(): the routine pass of the next frame, never the frame that asked.
// - nextPhysicsStep(): right after the next physics step's simulation and notifications.
// - waitSeconds(s): the routine pass of the first frame whose scaled time has advanced by s.
// - waitRealSeconds(s): the same on real (unscaled) time.
// A routine ends when its owner is destroyed; an exception ends it and is logged.

#include <coroutine>
#include <memory>

#include "engine/core/Tracked.h"

namespace engine {

class RoutineScheduler;

/// Shared between a running routine and the handles given out for it.
struct RoutineState {
    bool running = true;  ///< false once finished, failed or stopped
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;      ///< set by start()
        Liveness owner;                              ///< the routine ends when this dies
        const Tracked* ownerObject = nullptr;        ///< for the log only, while owner lives
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;  ///< owned until started
};

/// What start() returns: tells whether the routine is still running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && state_->running; }
    explicit operator bool() const { return running(); }

private:
    std::shared_ptr<RoutineState> state_;
};

enum class WaitKind { frame, physicsStep, scaledSeconds, realSeconds };

/// The awaitable behind nextFrame(), nextPhysicsStep(), waitSeconds() and waitRealSeconds().
/// Reusable: one made once may be awaited again and again.
struct Wait {
    WaitKind kind;
    double seconds = 0;  ///< for the seconds kinds

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline Wait nextFrame() { return {WaitKind::frame}; }
inline Wait nextPhysicsStep() { return {WaitKind::physicsStep}; }
inline Wait waitSeconds(double scaledSeconds) { return {WaitKind::scaledSeconds, scaledSeconds}; }
inline Wait waitRealSeconds(double realSeconds) { return {WaitKind::realSeconds, realSeconds}; }

}  // namespace engine
