#include "src/props/ForceField.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace Tarvex::Runtime::DebugSystem {

void ForceField::started() { _transform.reset(&transform()); }

void ForceField::triggerEntered(engine::Collider& other) { herd(other); }

void ForceField::triggerStayed(engine::Collider& other) { herd(other); }

void ForceField::herd(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    // Notifications come after started(), but a field made and stepped by hand may not have run it.
    const engine::Transform& centre = _transform ? *_transform.get() : transform();
    const engine::Vec3 offset = centre.position() - other.transform().position();
    const engine::Vec3 horizontal{offset.x, 0.0f, offset.z};
    body->setVelocity({0.0f, body->velocity().y, 0.0f});
    body->addForce(horizontal * _force * engine::Time::current().fixedDeltaTime(), engine::ForceMode::Impulse);
}

}  // namespace Tarvex::Runtime::DebugSystem
