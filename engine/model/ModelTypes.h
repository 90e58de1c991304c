#pragma once

namespace engine {
/// Plugs models into the content library: ".glb" and ".gltf" files load as Model assets, their
/// clips as "file#Clip", and objects with a "model" get its objects (see ModelObjects.h).
void registerModelTypes();
}  // namespace engine
