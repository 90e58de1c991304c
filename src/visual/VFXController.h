#pragma once
// A pool of particle effects by kind: plays one at a position on request, tints every pooled
// effect with one shared gradient, and takes each effect back after its duration (scaled time,
// so slow motion stretches it). The pool only grows: when every pooled effect of a kind is in
// use, a copy of that kind's template is added under the pool holder.
//
// Lifetime: the pool holds the effects found under VFXPullHolder at start plus the copies made
// since; each played effect's return routine belongs to this controller.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vec3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Template.h"
#include "src/visual/VFX.h"

namespace Orbin::Visual {

class VFXController final : public engine::Component {
public:
    engine::Ref<engine::Transform> VFXPullHolder;        ///< parent of every pooled effect
    std::vector<std::shared_ptr<engine::Template>> VFXs;  ///< effect templates (a VFX on each root), one per kind
    engine::Gradient DefaultGradient;                     ///< tint until a colour is set

    std::vector<engine::Ref<VFX>> vfxPull;  ///< the pool, in order of addition
    engine::Gradient currentGradient;       ///< the tint applied to effects

    static void describe(engine::Fields<VFXController>& f) {
        f.add("VFXPullHolder", &VFXController::VFXPullHolder);
        f.add("VFXs", &VFXController::VFXs);
        f.add("DefaultGradient", &VFXController::DefaultGradient);
    }

    /// Plays an effect of the kind at a world position: the first idle pooled one, or a new copy.
    /// Every pooled effect walked past is re-tinted on the way, playing or not.
    void SetVFX(const engine::Vec3& _position, VFXtypes::VFXTypes type);
    /// New tint for every pooled effect and for the effects played from now on.
    void SetColor(const engine::Gradient& gradient);
    /// The same with a solid colour at full opacity (the colour's own alpha is not used).
    void SetColor(const engine::Color& color);
    /// Adds one more pooled effect of the kind (idle); null, with an error in the log, when no
    /// template is of that kind.
    VFX* createVFXPool(VFXtypes::VFXTypes type);
    /// Returns an effect to the pool: moved out of the way and deactivated.
    void vfxReset(VFX& vfx);

private:
    void started() override;

    /// Moves, activates and plays a pooled effect, then hands it back after its duration.
    void playAt(VFX& vfx, const engine::Vec3& position);
    engine::Routine returnAfterDuration(engine::Ref<VFX> vfx);
};

}  // namespace Orbin::Visual
