/*
 * Enters the physics components in the shared ComponentRegistry by name and ties colliders to the
 * built-in primitives. One call to registerPhysicsTypes does both: it leaves a decorator with
 * Primitives, which picks the collider for a primitive's type.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Primitives.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

/// The collider each built-in shape comes with (a capsule stands in for the cylinder).
void addPrimitiveCollider(SceneObject& object, PrimitiveType type) {
    // There is no default case: a type not listed here leaves the object without a collider.
    switch (type) {
        case PrimitiveType::Sphere: object.addComponent<SphereCollider>().setRadius(0.5f); break;
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: {
            auto& c = object.addComponent<CapsuleCollider>();
            c.setRadius(0.5f);
            c.setHeight(2.0f);
            break;
        }
        case PrimitiveType::Cube: object.addComponent<BoxCollider>().setSize({1, 1, 1}); break;
    }
}

}  // namespace

void registerPhysicsTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<Rigidbody>("Rigidbody");
    r.addComponent<BoxCollider>("BoxCollider");
    r.addComponent<SphereCollider>("SphereCollider");
    r.addComponent<CapsuleCollider>("CapsuleCollider");
    r.addComponent<MeshCollider>("MeshCollider");
    r.addComponent<CharacterController>("CharacterController");
    // Joint itself is abstract, so only its concrete kinds are registered.
    r.addComponent<HingeJoint>("HingeJoint");
    r.addComponent<ConeTwistJoint>("ConeTwistJoint");
    r.addComponent<Ragdoll>("Ragdoll");
    // Primitives holds only this function, so the render side needs no knowledge of the collider
    // classes.
    Primitives::setDecorator(addPrimitiveCollider);
}

}  // namespace engine
