#pragma once
// The scene's directional light, the sun (along its transform's forward), the ambient colour, and
// how the sun's shadow is drawn. The first enabled light found is the one used.
//
// Shadows: one depth map from the sun, fitted each frame to the part of the camera's view nearer
// than shadowDistance (and to the boxes of what casts there), with filtered edges. The depth
// bias is slope-scaled (steeper surfaces seen by the sun get more) and each receiving point
// looks up the map from a little way out along its normal, so lit faces show no acne and shadows
// stay at the foot of what casts them.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();              ///< light colour
    float intensity = 1.0f;                    ///< multiplier
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};  ///< added to every lit surface
    bool shadows = true;                       ///< whether the sun casts shadows (with the pipeline's switch)
    float shadowStrength = 0.8f;               ///< 0: shadows invisible, 1: shadowed surfaces get the ambient only
    float shadowDistance = 35.0f;              ///< metres from the camera within which shadows are drawn
    int shadowResolution = 1024;               ///< texels of the depth map's side (256 to 4096)
    float shadowBias = 1.0f;                   ///< slope-scaled depth bias, in steps of the map's depth
    float shadowNormalBias = 1.0f;             ///< texels along the surface's normal at which the map is read

    static void describe(Fields<Light>& f) {
        f.add("color", &Light::color);
        f.add("intensity", &Light::intensity);
        f.add("ambient", &Light::ambient);
        f.add("shadows", &Light::shadows);
        f.add("shadowStrength", &Light::shadowStrength);
        f.add("shadowDistance", &Light::shadowDistance);
        f.add("shadowResolution", &Light::shadowResolution);
        f.add("shadowBias", &Light::shadowBias);
        f.add("shadowNormalBias", &Light::shadowNormalBias);
    }

protected:
    // Join and leave the render system's lights; an override must call these.
    void enabled() override;
    void disabled() override;
    void destroying() override;
};

}  // namespace engine
