#pragma once
// A trigger volume that floats the rigid bodies inside it. Each physics step a body touches it
// (the step it enters and every step it stays) the field's clock advances by a third of the step
// and the body gets the upward acceleration
//     _buoyancyVector · e^_time · (_buoyancyForce − gravity.y),
// which outweighs gravity and keeps growing while anything stays inside. A body leaving has its
// velocity cut to a third and resets the clock to 0.1, so the next float starts gently.
//
// The clock belongs to the field, not to a body: two bodies inside advance it twice per step,
// and any body's exit resets it for all.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Collider;
}

namespace Tarvex::Runtime::DebugSystem {

class BuoyancyFIeld final : public engine::Component {
public:
    float _buoyancyForce = 0.0f;                ///< base lift, m/s², added to gravity's downward pull
    float _time = 1.5f;                         ///< growth clock shared by every body inside
    engine::Vec3 _buoyancyVector{0, 1, 0};      ///< direction of the lift (world up)

    static void describe(engine::Fields<BuoyancyFIeld>& f) {
        f.add("_buoyancyForce", &BuoyancyFIeld::_buoyancyForce);
        f.add("_time", &BuoyancyFIeld::_time);
        f.add("_buoyancyVector", &BuoyancyFIeld::_buoyancyVector);
    }

private:
    void triggerEntered(engine::Collider& other) override;
    void triggerStayed(engine::Collider& other) override;
    void triggerExited(engine::Collider& other) override;

    /// One step's lift on the body behind `other` (nothing when it has none).
    void lift(engine::Collider& other);
};

}  // namespace Tarvex::Runtime::DebugSystem
