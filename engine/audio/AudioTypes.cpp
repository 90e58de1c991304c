/*
 * Makes the type strings "AudioClip" and "AudioSource" known to content reading, so it must run
 * before content loads.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerAudioTypes() {
    auto& r = ComponentRegistry::instance();
    r.addAsset<AudioClip>("AudioClip");
    r.addComponent<AudioSource>("AudioSource");
}

}  // namespace engine
