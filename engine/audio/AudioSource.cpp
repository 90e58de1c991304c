/*
 * Keeps the voices this source has started, one for its clip and a list for one-shots, and passes
 * volume changes and stops on to them through the current AudioSystem. AudioSystem checks a voice
 * by its serial, so a stale one whose channel now plays another sound is ignored.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (AudioSystem* audio = AudioSystem::current()) audio->stop(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem* audio = AudioSystem::current();
    if (!audio) return;
    audio->setVolume(voice_, volume_);
    // The stored scale is not capped at 1: a one-shot of scale 1.5 started at volume 1 plays at 1,
    // then at 0.75 once the volume is 0.5.
    for (const OneShot& s : oneShots_) audio->setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::play() {
    if (!clip_) {
        log::error(displayName() + " clip is not set: nothing to play");
        return;
    }
    AudioSystem* audio = AudioSystem::current();
    if (!audio) return;
    // Stopped first, as overwriting voice_ would leave the old sound running with no handle to it.
    audio->stop(voice_);
    voice_ = audio->play(*clip_, volume_, loop);
}

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) return;
    // Pruned at each start, so finished one-shots do not pile up in the list.
    forgetFinished();
    const float scale = std::max(volumeScale, 0.0f);
    AudioSystem::Voice v = audio->play(clip, std::clamp(volume_ * scale, 0.0f, 1.0f), false);
    if (v.channel >= 0) oneShots_.push_back({v, scale});
}

void AudioSource::stop() {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->stop(voice_);
        for (const OneShot& s : oneShots_) audio->stop(s.voice);
    }
    voice_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = AudioSystem::current();
    if (!audio) return false;
    if (audio->isPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return audio->isPlaying(s.voice); });
}

void AudioSource::forgetFinished() {
    const AudioSystem* audio = AudioSystem::current();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !audio || !audio->isPlaying(s.voice); });
}

void AudioSource::enabled() {
    // Checking the clip here keeps a source without one from logging play()'s error.
    if (playOnAwake && clip_) play();
}

void AudioSource::disabled() { stop(); }

void AudioSource::destroying() { stop(); }

}  // namespace engine
