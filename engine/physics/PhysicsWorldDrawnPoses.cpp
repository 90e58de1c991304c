#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Bodies (dynamic and kinematic) and walking capsules are what the steps move; static colliders
// and trigger volumes stand still or follow their transforms, so they are drawn where they are.
void PhysicsWorld::Impl::reportDrawnPoses() {
    DrawnPoses& poses = runtime.drawnPoses();
    if (!poses.enabled()) return;
    for (const auto& [rb, b] : bodies) {
        if (b->inWorld) poses.stepped(b->rigidbody->object());
    }
    for (const auto& [c, e] : colliders) {
        if (e->own && e->own->getUserIndex() == kControllerObject) poses.stepped(e->collider->object());
    }
    poses.endStep();
}

}  // namespace engine
