#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Bodies (dynamic and kinematic) and walking capsules are what the steps move; static colliders
// and trigger volumes stand still or follow their transforms, so they are drawn where they are.
// While no body or collider has come or gone, the drawn poses already hold the right objects and
// step them themselves, so the world's bookkeeping is walked only when it has changed.
void PhysicsWorld::Impl::reportDrawnPoses() {
    DrawnPoses& poses = runtime.drawnPoses();
    if (!poses.enabled()) {
        drawnMembersKnown = false;
        return;
    }
    if (drawnMembersKnown && poses.recorded() == drawnMembers) {
        poses.advance();
        return;
    }
    for (const auto& [rb, b] : bodies) {
        if (b->inWorld) poses.stepped(b->rigidbody->object());
    }
    for (const auto& [c, e] : colliders) {
        if (e->own && e->own->getUserIndex() == kControllerObject) poses.stepped(e->collider->object());
    }
    poses.endStep();
    drawnMembersKnown = true;
    drawnMembers = poses.recorded();
}

void PhysicsWorld::reportDrawnPoses() { impl_->reportDrawnPoses(); }

}  // namespace engine
