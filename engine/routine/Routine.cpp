/*
 * Holds the out-of-line parts of a routine: logging a failure, owning the coroutine frame until it
 * is released, and passing a wait to the scheduler.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    std::string who = "a routine";
    if (owner.alive() && ownerObject) who = "a routine of " + ownerObject->displayName();
    try {
        // Rethrows the exception in flight, so the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        log::error(who + " failed: " + e.what());
    } catch (...) {
        log::error(who + " failed with an unknown exception");
    }
    // RoutineHandle shares this state and reads false from now on.
    state->running = false;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const { h.promise().scheduler->park(h, *this); }

}  // namespace engine
