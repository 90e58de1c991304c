#pragma once
// The scene's directional light (along its transform's forward) and the ambient colour. The
// first enabled light found is the one used.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();              ///< light colour
    float intensity = 1.0f;                    ///< multiplier
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};  ///< added to every lit surface

    static void describe(Fields<Light>& f) {
        f.add("color", &Light::color);
        f.add("intensity", &Light::intensity);
        f.add("ambient", &Light::ambient);
    }

protected:
    // Join and leave the render system's lights; an override must call these.
    void enabled() override;
    void disabled() override;
    void destroying() override;
};

}  // namespace engine
