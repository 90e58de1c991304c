#pragma once
// A field-of-view kick for a first-person camera. The game only sets it up (it records the
// camera and its field of view); it never starts it and never changes the camera's field of view.

#include <memory>

#include "engine/math/AnimationCurve.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class Camera;

/// How wide and how quick a kick would be; authored as content.
class FovKickSettings final : public DataAsset {
public:
    float fovIncrease = 0.0f;     ///< degrees added at the kick's peak
    float timeToIncrease = 0.0f;  ///< seconds to the peak
    float timeToDecrease = 0.0f;  ///< seconds back
    AnimationCurve curve;         ///< shape of the rise

    static void describe(Fields<FovKickSettings>& f) {
        f.add("fovIncrease", &FovKickSettings::fovIncrease);
        f.add("timeToIncrease", &FovKickSettings::timeToIncrease);
        f.add("timeToDecrease", &FovKickSettings::timeToDecrease);
        f.add("curve", &FovKickSettings::curve);
    }
};

class FovKick {
public:
    std::shared_ptr<FovKickSettings> settings;  ///< the kick's shape

    /// Records the camera and its field of view at this moment.
    void setup(const Camera& camera);
    /// The field of view recorded by setup(), degrees.
    float originalFov() const { return originalFov_; }

private:
    float originalFov_ = 0.0f;  ///< degrees
};

}  // namespace engine
