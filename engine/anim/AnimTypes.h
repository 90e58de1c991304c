#pragma once

namespace engine {
/// Registers the animator, its controller and hand-written clips with the content registry.
void registerAnimTypes();
}  // namespace engine
