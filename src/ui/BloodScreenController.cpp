/*
 * Hides the blood image at creation, then starts a Flash routine for each reported health change.
 * The routine enables the image, drives its opacity from the curve and disables it at the end.
 */
#include "src/ui/BloodScreenController.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace Tarvex::Runtime::InterfaceSystem {

void BloodScreenController::created() {
    bloodScreen_ = getComponent<engine::Image>();
    if (engine::Image* image = bloodScreen_.get()) {
        image->setEnabled(false);
    } else {
        engine::log::error("BloodScreenController: no Image on \"" + object().name() + "\"; hits will not flash");
    }
    FollowCharacters(Follow::PresentOrNext);
}

void BloodScreenController::CharacterSpawnHandler(Character& character) { WatchHealth(character); }

void BloodScreenController::CharacterHealthChangeHandler(Character&, float) {
    if (bloodScreen_) start(Flash());
}

engine::Routine BloodScreenController::Flash() {
    engine::Image* image = bloodScreen_.get();
    if (!image) co_return;
    engine::Color colour = image->color;
    colour.a = alpha.evaluate(0.0f);
    image->setColor(colour);
    image->setEnabled(true);
    float t = 0.0f;
    // Scales elapsed time to 0..1: a blinkTime of 0.25 gives k = 4, so t = 0.125 reads the curve
    // at 0.5. A blinkTime of 0 avoids the division and skips the loop.
    const float k = blinkTime > 0.0f ? 1.0f / blinkTime : 0.0f;
    while (t < blinkTime) {
        colour.a = alpha.evaluate(t * k);
        // The image is fetched again each pass because it may be destroyed while the routine waits
        // for a frame.
        if (engine::Image* live = bloodScreen_.get()) live->setColor(colour);
        co_await engine::nextFrame();
        t += engine::Time::current().unscaledDeltaTime();
    }
    if (engine::Image* live = bloodScreen_.get()) live->setEnabled(false);
}

}  // namespace Tarvex::Runtime::InterfaceSystem
