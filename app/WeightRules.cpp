/*
 * Walks the objects under a root and reports values that later code will divide by. checkWeights
 * hands each component to checkComponent, which picks a branch by the component's runtime type and
 * tests its durations, anchor distance or health per heart. Findings go into the caller's
 * ContentProblems, placed at the data asset when the value lives there and at the component
 * otherwise.
 */
#include "app/WeightRules.h"

#include <string>

#include "app/ContentPlace.h"
#include "engine/core/Text.h"
#include "src/enemies/HostageController.h"
#include "src/enemies/HostageData.h"
#include "src/items/Weapon.h"
#include "src/items/WeaponAnimatorData.h"
#include "src/items/WeaponData.h"
#include "src/items/WeaponIdleAnimator.h"
#include "src/items/WeaponIdleData.h"
#include "src/items/WeaponRecoilAnimator.h"
#include "src/ui/BloodScreenController.h"
#include "src/ui/HealthInterface.h"

namespace tarvex_app {
namespace {

using namespace Tarvex::Runtime::CharacterSystem;
using namespace Tarvex::Runtime::InterfaceSystem;

/// "is 0": the value as the message shows it.
std::string is(float value) { return "is " + engine::text::formatFloat(value); }

/// A duration that is divided by must be above zero (a NaN fails too).
void positive(float value, const std::string& place, const std::string& what, ContentProblems& problems) {
    // Written as a negated "above" because "value <= 0" is false for NaN and would let it through.
    // A time of 0.25 passes and gives 4; 0 would give infinity.
    if (!(value > 0.0f)) problems.add(place, what + " must be above 0 (" + is(value) + "): the animation weight is 1 / it");
}

// The else-if chain runs only the first matching branch, and other component types pass
// unreported. Missing data is skipped here, not reported.
void checkComponent(const engine::Component& c, ContentProblems& problems) {
    const std::string on = typeOf(c) + " on \"" + c.object().name() + "\"";
    if (const auto* idle = dynamic_cast<const WeaponIdleAnimator*>(&c)) {
        if (idle->data) positive(idle->data->animationTime, placeOf(*idle->data, "animationTime"), "WeaponIdleData \"animationTime\"", problems);
        const engine::Transform* a = idle->startAnchor.get();
        const engine::Transform* b = idle->endAnchor.get();
        // Squared lengths are compared, which needs no square root: 1e-12 is a distance of 1e-6.
        // Anchors 0.001 apart give about 1e-6 and pass. If either anchor is unset, the pair is
        // skipped.
        if (a && b && engine::lengthSquared(b->position() - a->position()) <= 1e-12f) {
            problems.add(placeOf(c, "endAnchor"), on + ": \"startAnchor\" and \"endAnchor\" are in one spot: the sway's place between them divides by their distance");
        }
    } else if (const auto* weapon = dynamic_cast<const Weapon*>(&c)) {
        if (weapon->data) {
            positive(weapon->data->recoilTime, placeOf(*weapon->data, "recoilTime"), "WeaponData \"recoilTime\"", problems);
            positive(weapon->data->returnTime, placeOf(*weapon->data, "returnTime"), "WeaponData \"returnTime\"", problems);
        }
    } else if (const auto* recoil = dynamic_cast<const WeaponRecoilAnimator*>(&c)) {
        if (recoil->data) {
            positive(recoil->data->recoilTime, placeOf(*recoil->data, "recoilTime"), "WeaponAnimatorData \"recoilTime\"", problems);
            positive(recoil->data->returnTime, placeOf(*recoil->data, "returnTime"), "WeaponAnimatorData \"returnTime\"", problems);
        }
    } else if (const auto* hostage = dynamic_cast<const HostageController*>(&c)) {
        if (hostage->data) positive(hostage->data->smileFadeoutTime, placeOf(*hostage->data, "smileFadeoutTime"), "HostageData \"smileFadeoutTime\"", problems);
    } else if (const auto* blood = dynamic_cast<const BloodScreenController*>(&c)) {
        positive(blood->blinkTime, placeOf(c, "blinkTime"), on + ": \"blinkTime\"", problems);
    } else if (const auto* hearts = dynamic_cast<const HealthInterface*>(&c)) {
        // The same NaN-proof test as positive(), written out because that helper's message speaks
        // of an animation weight.
        if (!(hearts->healthPerHeart > 0.0f)) {
            problems.add(placeOf(c, "healthPerHeart"), on + ": \"healthPerHeart\" must be above 0 (" + is(hearts->healthPerHeart) +
                                                            "): the heart count divides by it");
        }
    }
}

}  // namespace

void checkWeights(const engine::SceneObject& root, ContentProblems& problems) {
    forEachObject(root, [&](const engine::SceneObject& o) {
        // Each component pointer is dereferenced unchecked, so the list must hold no nulls.
        for (const auto& c : o.components()) checkComponent(*c, problems);
    });
}

}  // namespace tarvex_app
