#pragma once
// A model's bones as a ragdoll, on the model's root. The bones are the Rigidbodies on its object
// and below (each with its colliders and usually a joint to its parent bone). While the model is
// animated they are kinematic and follow their bones' transforms; goLimp() hands them to the
// simulation.
//
// Velocity: a kinematic body's velocity is worked out from its last two stepped poses, so a bone
// the animation was swinging keeps that motion when it goes limp (about its centre of mass, as
// the simulation moves it from then on). A bone frozen for a step before (the animation stopped)
// has none left to keep.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Ragdoll final : public Component {
public:
    /// Makes every bone body dynamic, keeping its velocity, and puts the bones' objects (the
    /// bodies' and their colliders') on the corpse layer. Once: later calls do nothing. An
    /// unknown layer name is logged and the layers are left as they are.
    void goLimp();
    bool isLimp() const { return limp_; }
    /// The bone bodies, depth first from this object, as last found (at creation, at goLimp()):
    /// every Rigidbody there, so a held item with a body of its own should leave the model first.
    const std::vector<Ref<Rigidbody>>& bones() const { return bones_; }

    static void describe(Fields<Ragdoll>& f) { f.add("corpseLayer", &Ragdoll::corpseLayer_); }

private:
    /// Finds the bones and makes them kinematic.
    void created() override;
    void findBones();

    std::string corpseLayer_ = "Corpse";  ///< the layer limp bones go to
    std::vector<Ref<Rigidbody>> bones_;   ///< depth first
    bool limp_ = false;                   ///< goLimp() has run
};

}  // namespace engine
