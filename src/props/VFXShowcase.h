#pragma once
// Drives the effect pool in the demo scene: every `period` scaled seconds it plays the next kind
// of effect (hair, spray, plusOne, coinShower, flyingCoins, then round again) at that kind's
// place on a row through this object, and turns the pool's tint a step round the colour wheel.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/visual/VFXController.h"

namespace Tarvex::Runtime::DebugSystem {

class VFXShowcase final : public engine::Component {
public:
    engine::Ref<Orbin::Visual::VFXController> effects;  ///< the pool played
    float period = 1.0f;                                ///< scaled seconds between effects
    float spacing = 1.5f;                               ///< metres between the kinds' places along x

    static void describe(engine::Fields<VFXShowcase>& f) {
        f.add("effects", &VFXShowcase::effects);
        f.add("period", &VFXShowcase::period);
        f.add("spacing", &VFXShowcase::spacing);
    }

private:
    void started() override;
    engine::Routine playEachKind();
};

}  // namespace Tarvex::Runtime::DebugSystem
