#pragma once

namespace engine {
/// Registers the UI components with the content registry.
void registerUiTypes();
}  // namespace engine
