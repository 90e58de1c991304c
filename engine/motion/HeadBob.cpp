/*
 * Displaces a camera's rest position by one curve sampled at two phases, which advance with
 * walking speed. setup() comes first, as it stores the rest position and stride and restarts both
 * phases. Each doHeadBob() call advances the phases again and only returns a position; the camera
 * is left for the caller to move.
 */
#include "engine/motion/HeadBob.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {

void HeadBob::setup(const Camera& camera, float baseInterval) {
    restPosition_ = camera.transform().localPosition();
    if (baseInterval <= 0.0f) {
        log::warning(camera.displayName() + ": head bob base interval " + text::formatFloat(baseInterval) +
                     " is not positive; the sway stands still");
    }
    baseInterval_ = baseInterval;
    phaseX_ = 0.0f;
    phaseY_ = 0.0f;
}

Vec3 HeadBob::doHeadBob(float speed) {
    if (!settings) return {restPosition_.x, restPosition_.y, 0.0f};
    const HeadBobSettings& s = *settings;
    // The curve holds one period; its last key time is where the phase starts over.
    const float period = s.curve.endTime();
    if (baseInterval_ > 0.0f) {
        // Distance walked over the stride, in curve time: 3 m/s for 0.02 s with a stride of 1.5
        // advances 0.04.
        const float advance = speed * Time::current().deltaTime() / baseInterval_;
        phaseX_ = mathf::repeat(phaseX_ + advance, period);
        phaseY_ = mathf::repeat(phaseY_ + advance * s.verticalToHorizontalRatio, period);
    }
    return {restPosition_.x + s.horizontalRange * s.curve.evaluate(phaseX_),
            restPosition_.y + s.verticalRange * s.curve.evaluate(phaseY_), 0.0f};
}

}  // namespace engine
