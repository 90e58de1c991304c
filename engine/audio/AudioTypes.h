#pragma once

namespace engine {
/// Registers AudioSource and AudioClip with the content registry.
void registerAudioTypes();
}  // namespace engine
