#pragma once
// Keeps the suspended routines of one runtime and resumes them at their frame points.

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine's first pass now; it then belongs to `owner` and ends with it.
    RoutineHandle start(Routine routine, const Tracked& owner);

    /// The routine pass: frame waits from earlier frames and due seconds waits.
    void resumeFrameWaits();
    /// After a physics step's simulation and notifications.
    void resumePhysicsWaits();
    /// Ends every routine owned by `owner` (its locals are destroyed now).
    void stopOwnedBy(const Tracked& owner);

    std::size_t waitingCount() const { return waiting_.size(); }

private:
    friend struct Wait;
    struct Waiting {
        Routine::Handle handle;
        WaitKind kind;
        double due = 0;                 ///< seconds kinds: clock value to reach
        std::int64_t frameIssued = 0;   ///< frame kind: never resume in this frame
    };

    void park(Routine::Handle h, const Wait& wait);
    void resume(Routine::Handle h);
    static void finish(Routine::Handle h);
    void resumeMatching(bool physics);

    Time& time_;
    std::vector<Waiting> waiting_;  ///< in the order they began waiting
};

}  // namespace engine
