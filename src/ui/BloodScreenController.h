#pragma once
// Flashes the full-screen blood image on every hit the player character takes. A flash runs on
// real (unscaled) time, so it lasts as long in slow motion as at full speed. Flashes may overlap:
// each writes the same image every frame and the first to end hides the image for all.
//
// It follows the level already registered when it is created (and that level's character only),
// or, when none is, every level that spawns later (HealthWatcher's PresentOrNext).

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"
#include "src/ui/HealthWatcher.h"

namespace Tarvex::Runtime::InterfaceSystem {

class BloodScreenController : public HealthWatcher {
public:
    float blinkTime = 0.25f;  ///< length of one flash, real seconds
    /// The image's opacity over a flash, on 0..1.
    engine::AnimationCurve alpha{{engine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f}, engine::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}}};

    static void describe(engine::Fields<BloodScreenController>& f) {
        f.add("blinkTime", &BloodScreenController::blinkTime);
        f.add("alpha", &BloodScreenController::alpha);
    }

    /// The image on this object, taken at creation.
    engine::Image* BloodScreen() const { return bloodScreen_.get(); }

protected:
    void created() override;

private:
    void CharacterSpawnHandler(Character& character) override;
    void CharacterHealthChangeHandler(Character& character, float health) override;
    engine::Routine Flash();

    engine::Ref<engine::Image> bloodScreen_;  ///< the image flashed
};

}  // namespace Tarvex::Runtime::InterfaceSystem
