#pragma once
// Swings a float parameter of an animator between two values for the animation demo: `low` for
// `holdTime` scaled seconds, then `high` for as long, and round again, so the animator's own
// transitions cross-fade between the states the parameter picks (idle and run on "Speed").
// The first swing to `high` comes after `startDelay` + `holdTime` seconds.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class AnimParameterCycler final : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  ///< whose parameter is set
    std::string parameter = "Speed";         ///< the float parameter's name
    float low = 0.0f;                        ///< the value it starts at
    float high = 1.0f;                       ///< the value it swings to
    float holdTime = 2.0f;                   ///< scaled seconds at each value
    float startDelay = 0.0f;                 ///< scaled seconds added before the first swing

    static void describe(engine::Fields<AnimParameterCycler>& f) {
        f.add("animator", &AnimParameterCycler::animator);
        f.add("parameter", &AnimParameterCycler::parameter);
        f.add("low", &AnimParameterCycler::low);
        f.add("high", &AnimParameterCycler::high);
        f.add("holdTime", &AnimParameterCycler::holdTime);
        f.add("startDelay", &AnimParameterCycler::startDelay);
    }

private:
    void started() override;
    engine::Routine swing();
};

}  // namespace Tarvex::Runtime::DebugSystem
