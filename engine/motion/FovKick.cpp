/*
 * Notes the camera's field of view at setup for originalFov().
 */
#include "engine/motion/FovKick.h"

#include "engine/render/Camera.h"

namespace engine {

void FovKick::setup(const Camera& camera) { originalFov_ = camera.fieldOfView; }

}  // namespace engine
