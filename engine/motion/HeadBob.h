#pragma once
// Curve-driven head bob for a first-person camera: the camera's rest position displaced sideways
// and up by a periodic curve whose phase advances with the walking speed.
//
// Clock: doHeadBob() advances by Time::deltaTime() of the moment it is called (the fixed step
// when called from a physics step).

#include <memory>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vec3.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class Camera;

/// How far and how fast a head bob sways; authored as content.
class HeadBobSettings final : public DataAsset {
public:
    float horizontalRange = 0.0f;            ///< sideways sway, metres × curve value
    float verticalRange = 0.0f;              ///< up-down sway, metres × curve value
    AnimationCurve curve;                    ///< one period of the sway; wraps at its last key
    float verticalToHorizontalRatio = 1.0f;  ///< vertical phase speed ÷ horizontal phase speed

    static void describe(Fields<HeadBobSettings>& f) {
        f.add("horizontalRange", &HeadBobSettings::horizontalRange);
        f.add("verticalRange", &HeadBobSettings::verticalRange);
        f.add("curve", &HeadBobSettings::curve);
        f.add("verticalToHorizontalRatio", &HeadBobSettings::verticalToHorizontalRatio);
    }
};

class HeadBob {
public:
    std::shared_ptr<HeadBobSettings> settings;  ///< none: no sway

    /// Records the camera's rest local position and the stride (metres per period).
    void setup(const Camera& camera, float baseInterval);
    /// Advances the phases for `speed` (metres / s) and returns the camera's local position:
    /// rest + (horizontalRange × curve(phaseX), verticalRange × curve(phaseY), 0) with z = 0.
    Vec3 doHeadBob(float speed);

private:
    Vec3 restPosition_{0, 0, 0};  ///< camera local position at setup
    float baseInterval_ = 1.0f;   ///< metres per period
    float phaseX_ = 0.0f;         ///< in curve time
    float phaseY_ = 0.0f;         ///< in curve time
};

}  // namespace engine
