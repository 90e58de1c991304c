#pragma once
// Plays sounds from its object: its own clip with play() (one at a time, restarted by each
// call) and any number of one-shots over it. Stopped when disabled or destroyed. Without an
// open AudioSystem (headless runs) nothing plays and isPlaying() stays false.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class AudioSource : public Component {
public:
    bool playOnAwake = true;  ///< plays the clip each time the source becomes enabled
    bool loop = false;        ///< the clip repeats until stopped (read when play() starts it)

    static void describe(Fields<AudioSource>& f) {
        f.add("clip", &AudioSource::clip_);
        f.add("volume", &AudioSource::volume_);
        f.add("playOnAwake", &AudioSource::playOnAwake);
        f.add("loop", &AudioSource::loop);
    }

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// A different clip stops the one playing (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    /// 0..1; changes the sounds already playing too.
    void setVolume(float volume);

    /// Starts the clip from the beginning (a missing clip is a logged error).
    void play();
    /// Plays `clip` once over whatever is playing, at volume × `volumeScale`.
    void playOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    /// Stops the clip and the one-shots.
    void stop();
    /// The clip or a one-shot is still sounding.
    bool isPlaying() const;

private:
    struct OneShot {
        AudioSystem::Voice voice;  ///< where it plays
        float scale = 1.0f;        ///< of the source's volume
    };

    void enabled() override;
    void disabled() override;
    void destroying() override;
    void forgetFinished();

    std::shared_ptr<AudioClip> clip_;  ///< played by play()
    float volume_ = 1.0f;              ///< 0..1
    AudioSystem::Voice voice_;         ///< the clip's voice
    std::vector<OneShot> oneShots_;    ///< possibly finished
};

}  // namespace engine
