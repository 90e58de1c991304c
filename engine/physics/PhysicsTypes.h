#pragma once

namespace engine {
/// Registers the physics components with the content registry.
void registerPhysicsTypes();
}  // namespace engine
