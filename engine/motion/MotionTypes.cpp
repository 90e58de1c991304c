/*
 * Makes the camera motion settings known to the component registry by name. Only data assets are
 * added, since the motion classes themselves are not components.
 */
#include "engine/motion/MotionTypes.h"

#include "engine/motion/FovKick.h"
#include "engine/motion/HeadBob.h"
#include "engine/motion/LandingDip.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerMotionTypes() {
    auto& r = ComponentRegistry::instance();
    r.addAsset<HeadBobSettings>("HeadBobSettings");
    r.addAsset<LandingDipSettings>("LandingDipSettings");
    r.addAsset<FovKickSettings>("FovKickSettings");
}

}  // namespace engine
