#pragma once
// A trigger volume that herds the rigid bodies inside it: each physics step a body touches it
// (the step it enters and every step it stays), the body loses its horizontal motion and gets an
// impulse toward the field's centre along world x and z, in proportion to how far off centre it
// is. A negative force pushes bodies out instead. Vertical motion is kept.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Transform.h"

namespace engine {
class Collider;
}

namespace Tarvex::Runtime::DebugSystem {

class ForceField final : public engine::Component {
public:
    float _force = 0.0f;                       ///< impulse per metre off centre per second; positive pulls in
    engine::Ref<engine::Transform> _transform; ///< the field's own transform (cached at start), its centre

    static void describe(engine::Fields<ForceField>& f) { f.add("_force", &ForceField::_force); }

private:
    void started() override;
    void triggerEntered(engine::Collider& other) override;
    void triggerStayed(engine::Collider& other) override;

    /// One step's herding of the body behind `other` (nothing when it has none).
    void herd(engine::Collider& other);
};

}  // namespace Tarvex::Runtime::DebugSystem
