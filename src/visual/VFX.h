#pragma once
// One pooled particle effect, on the effect's root object: its kind, how long it plays before it
// goes back to the pool, the systems it starts and the systems the pool tints.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/visual/VFXtypes.h"

namespace Orbin::Visual {

class VFX final : public engine::Component {
public:
    VFXtypes::VFXTypes type = VFXtypes::VFXTypes::hair;  ///< the effect's kind
    bool inUse = false;                                   ///< playing for a request
    float duration = 1.0f;                                ///< scaled seconds before it returns to the pool
    std::vector<engine::Ref<engine::ParticleSystem>> PS;         ///< started by play()
    std::vector<engine::Ref<engine::ParticleSystem>> paintable;  ///< tinted by SetColor / SetGradient

    // Content names the kind "vfxType": "type" is the component's own type name there.
    static void describe(engine::Fields<VFX>& f) {
        f.add("vfxType", &VFX::type);
        f.add("inUse", &VFX::inUse);
        f.add("duration", &VFX::duration);
        f.add("PS", &VFX::PS);
        f.add("paintable", &VFX::paintable);
    }

    /// Activates the effect's object and starts every system of PS.
    void play();
    /// Start colour of every paintable system: taken along the gradient.
    void SetColor(const engine::Gradient& gradient);
    /// Start colour of every paintable system: a random colour of the gradient per particle.
    void SetGradient(const engine::Gradient& gradient);
    /// Deactivates the effect's object; it is no longer in use.
    void ResetVFX();

private:
    /// Sets the start colour of every paintable system (an unset entry is logged).
    void paint(const engine::StartColor& startColor);
};

}  // namespace Orbin::Visual
