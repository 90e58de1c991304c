#pragma once
// Registers the navigation module's components and data assets with the registry.

namespace engine {

void registerNavTypes();

}  // namespace engine
