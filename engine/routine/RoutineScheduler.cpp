#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& w : waiting_) finish(w.handle);
}

RoutineHandle RoutineScheduler::start(Routine routine, const Tracked& owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner.liveness();
    p.ownerObject = &owner;
    RoutineHandle handle(p.state);
    resume(h);
    return handle;
}

void RoutineScheduler::park(Routine::Handle h, const Wait& wait) {
    // A frame wait asked between frames belongs to the frame that just finished, so that the
    // next frame run resumes it; asked inside a frame, it waits for the one after.
    const std::int64_t asking = time_.inFrame() ? time_.frameCount() : time_.frameCount() - 1;
    Waiting w{h, wait.kind, 0, asking};
    if (wait.kind == WaitKind::scaledSeconds) w.due = time_.time() + wait.seconds;
    if (wait.kind == WaitKind::realSeconds) w.due = time_.unscaledTime() + wait.seconds;
    waiting_.push_back(w);
}

void RoutineScheduler::finish(Routine::Handle h) {
    h.promise().state->running = false;
    h.destroy();
}

void RoutineScheduler::resume(Routine::Handle h) {
    const Tracked* owner = h.promise().owner.get();
    if (!owner || owner->isDoomed()) {
        finish(h);
        return;
    }
    h.resume();  // may park it again; exceptions end in unhandled_exception
    if (h.done()) finish(h);
}

void RoutineScheduler::resumeMatching(bool physics) {
    // Take out what is due first, so that routines parking again wait for a later point.
    std::vector<Routine::Handle> due;
    auto isDue = [&](const Waiting& w) {
        switch (w.kind) {
            case WaitKind::physicsStep: return physics;
            case WaitKind::frame: return !physics && w.frameIssued < time_.frameCount();
            case WaitKind::scaledSeconds: return !physics && time_.time() >= w.due;
            case WaitKind::realSeconds: return !physics && time_.unscaledTime() >= w.due;
        }
        return false;
    };
    std::vector<Waiting> keep;
    keep.reserve(waiting_.size());
    for (auto& w : waiting_) (isDue(w) ? due.push_back(w.handle) : keep.push_back(w));
    if (due.empty()) return;
    waiting_.swap(keep);
    for (auto h : due) resume(h);
}

void RoutineScheduler::resumeFrameWaits() { resumeMatching(false); }
void RoutineScheduler::resumePhysicsWaits() { resumeMatching(true); }

void RoutineScheduler::stopOwnedBy(const Tracked& owner) {
    const Liveness l = owner.liveness();
    std::vector<Routine::Handle> stopped;
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (w.handle.promise().owner == l) {
            stopped.push_back(w.handle);
            return true;
        }
        return false;
    });
    for (auto h : stopped) finish(h);
}

}  // namespace engine
