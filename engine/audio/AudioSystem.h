#pragma once
// The sound mixer of the running game. One at a time; AudioSource plays through current().
//
// Opening: the default sound driver first; when it cannot open a device (a machine without
// sound: SDL picks ALSA and fails) the dummy driver, which plays in real time to nowhere, so the
// game runs the same with and without speakers. Mixer channels grow on demand. Sounds keep
// their pitch whatever the game's time scale is.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AudioSystem {
public:
    /// A sound started on a mixer channel. It reads as stopped once the sound ends or the
    /// channel starts another sound.
    struct Voice {
        int channel = -1;          ///< mixer channel, −1 for none
        std::uint64_t serial = 0;  ///< which start on that channel
    };

    /// Opens the mixer; when no driver opens at all the system stays closed and silent (logged).
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The open audio system, or null (headless runs without sound, tools).
    static AudioSystem* current();

    /// The content folder clips resolve their files under (set before content loads).
    static void setContentRoot(std::filesystem::path root);
    static const std::filesystem::path& contentRoot();

    bool isOpen() const { return open_; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
    const std::string& driver() const { return driver_; }
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    /// Mixer channels allocated so far.
    int channelCount() const { return static_cast<int>(serials_.size()); }

    /// Decodes the clip's file for this mixer if not done yet; false (logged once) when it cannot.
    bool load(const AudioClip& clip);
    /// Starts the clip at `volume` (0..1) on a free channel; an empty voice when it cannot.
    Voice play(const AudioClip& clip, float volume, bool loop);
    bool isPlaying(const Voice& voice) const;
    void stop(const Voice& voice);
    void setVolume(const Voice& voice, float volume);
    void stopAll();

private:
    bool tryOpen(std::string& reason);
    /// A channel with nothing playing, allocating more when all are busy; −1 at the limit.
    int freeChannel();
    bool owns(const Voice& voice) const;

    bool open_ = false;                   ///< the mixer is open
    bool muted_ = false;                  ///< master volume at 0
    std::string driver_;                  ///< SDL audio driver name
    std::uint64_t opening_ = 0;           ///< this opening of the mixer (process-wide count)
    std::vector<std::uint64_t> serials_;  ///< per channel: the serial of its latest start
    bool warnedFull_ = false;             ///< the channel limit was logged
};

}  // namespace engine
