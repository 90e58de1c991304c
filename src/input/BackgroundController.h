#pragma once
// Stretches a sprite to fill a perspective camera's whole view just in front of its far clipping
// plane: the backdrop behind everything else. Fits itself at creation; AdjustBackground()
// ("Adjust Background") refits on demand, e.g. after the camera's field of view changed.

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Orbin::InputSystem {

class BackgroundController final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> renderer;  ///< the backdrop; unset: the one on this object
    engine::Ref<engine::Camera> camera;            ///< unset: the one on this object or the nearest ancestor

    static void describe(engine::Fields<BackgroundController>& f) {
        f.add("renderer", &BackgroundController::renderer);
        f.add("camera", &BackgroundController::camera);
    }

    /// Moves this object to (0, 0, far − 1) under the camera and sizes the sprite to the view
    /// there: height 2·tan(fov / 2)·z, width aspect × height. Without a camera nothing changes;
    /// without a sprite renderer only the object moves; either is an error in the log.
    void AdjustBackground();

private:
    void created() override;
};

}  // namespace Orbin::InputSystem
