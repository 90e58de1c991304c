#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPhysicsTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<Rigidbody>("Rigidbody");
    r.addComponent<BoxCollider>("BoxCollider");
    r.addComponent<SphereCollider>("SphereCollider");
    r.addComponent<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
