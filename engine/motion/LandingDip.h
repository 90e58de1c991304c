#pragma once
// The dip of a first-person camera when the player lands: an offset that ramps from 0 to
// `amount` over `duration` and back to 0 over the same duration.
//
// Clock: one sample per physics step, advancing by the fixed step; run() is a routine its owner
// component start()s (it then ends with that component).

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

/// How deep and how long a landing dip is; authored as content.
class LandingDipSettings final : public DataAsset {
public:
    float amount = 0.0f;    ///< deepest offset, metres
    float duration = 0.0f;  ///< seconds down, and as many back up

    static void describe(Fields<LandingDipSettings>& f) {
        f.add("amount", &LandingDipSettings::amount);
        f.add("duration", &LandingDipSettings::duration);
    }
};

class LandingDip {
public:
    std::shared_ptr<LandingDipSettings> settings;  ///< none: no dip

    /// One dip; starting another while one runs restarts it from 0.
    Routine run();
    /// Stops the running dip (if any) and puts the offset back to 0.
    void reset();
    /// The current offset, 0 when idle.
    float offset() const { return offset_; }

private:
    float offset_ = 0.0f;  ///< metres
    unsigned runs_ = 0;    ///< bumped by each run(); an older run stops when it sees a newer one
};

}  // namespace engine
