#pragma once

namespace engine {
/// Registers the path components with the content registry.
void registerPathTypes();
}  // namespace engine
