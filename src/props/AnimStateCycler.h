#pragma once
// Walks an animator through a list of its states for the animation demo: after `holdTime` scaled
// seconds in each it cross-fades to the next (`fade` of the next state's length; 0 plays it at
// once), and from the last back to the first. The door opens and shuts, the hostage stands up and
// sits down again, the hand changes its grip.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class AnimStateCycler final : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  ///< whose states are played
    std::vector<std::string> states;         ///< state names, in the order they are played
    float holdTime = 2.0f;                   ///< scaled seconds in each state
    float fade = 0.0f;                       ///< cross-fade, normalised by the next state's length

    static void describe(engine::Fields<AnimStateCycler>& f) {
        f.add("animator", &AnimStateCycler::animator);
        f.add("states", &AnimStateCycler::states);
        f.add("holdTime", &AnimStateCycler::holdTime);
        f.add("fade", &AnimStateCycler::fade);
    }

private:
    void started() override;
    engine::Routine walk();
};

}  // namespace Tarvex::Runtime::DebugSystem
