/*
 * Copies one value per frame from the source camera to the one beside it.
 */
#include "src/visual/FieldOfViewFollower.h"

#include "engine/core/Log.h"

namespace Orbin::CameraSystem {

void FieldOfViewFollower::created() {
    camera_ = getComponent<engine::Camera>();
    if (!camera_) engine::log::error(displayName() + ": no Camera on its object; nothing follows");
}

void FieldOfViewFollower::afterUpdate() {
    engine::Camera* camera = camera_.get();
    const engine::Camera* from = source.get();
    if (!camera) return;
    if (!from) {
        // The flag is never cleared, so a missing source is logged once rather than every frame,
        // and copying resumes if the source is set later.
        if (!reported_) engine::log::error(displayName() + ": field \"source\" is missing; the field of view stays as it is");
        reported_ = true;
        return;
    }
    camera->fieldOfView = from->fieldOfView;
}

}  // namespace Orbin::CameraSystem
