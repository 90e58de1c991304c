#pragma once
// Lets a model fall as a ragdoll on a timer, for the animation demo: `delay` scaled seconds after
// start it stops the animator, hands the bones to the simulation and knocks them over: a bone
// gets a change of velocity of `push` times its height above the model's root over 1.6 m (the
// whole push about the head, none at the feet).

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class RagdollDrop final : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  ///< stopped when the model goes limp
    engine::Ref<engine::Ragdoll> ragdoll;    ///< the model's bones
    engine::Vec3 push{0, 0, 0};              ///< change of velocity at head height as it goes limp, world, m/s
    float delay = 1.5f;                      ///< scaled seconds after start

    static void describe(engine::Fields<RagdollDrop>& f) {
        f.add("animator", &RagdollDrop::animator);
        f.add("ragdoll", &RagdollDrop::ragdoll);
        f.add("push", &RagdollDrop::push);
        f.add("delay", &RagdollDrop::delay);
    }

private:
    void started() override;
    engine::Routine dropLater();
};

}  // namespace Tarvex::Runtime::DebugSystem
