#pragma once
// Puts the two confetti emitters at the screen's left and right edges each time it is enabled:
// the left one a fifth of the height below the top edge, the right one a seventh below it, both
// on the camera's near plane, pushed `offset` outwards along world x and 5 units along world z.

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Orbin::Visual {

class PlacingConfetti final : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;    ///< the camera whose screen is used
    engine::Ref<engine::Transform> left;   ///< the left emitter
    engine::Ref<engine::Transform> right;  ///< the right emitter
    float offset = 0.0f;                   ///< world units outwards along x

    static void describe(engine::Fields<PlacingConfetti>& f) {
        f.add("camera", &PlacingConfetti::camera);
        f.add("left", &PlacingConfetti::left);
        f.add("right", &PlacingConfetti::right);
        f.add("offset", &PlacingConfetti::offset);
    }

private:
    void enabled() override;
};

}  // namespace Orbin::Visual
