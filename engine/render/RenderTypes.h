#pragma once

namespace engine {
/// Registers the rendering components with the content registry.
void registerRenderTypes();
}  // namespace engine
