#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

/// A decoded sound; freed with its clip (SDL_mixer halts any channel still playing it).
struct AudioSamples {
    Mix_Chunk* chunk = nullptr;  ///< owned
    ~AudioSamples() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

AudioSystem* g_current = nullptr;           ///< the open system
std::filesystem::path g_contentRoot;        ///< where clip files resolve
std::uint64_t g_openings = 0;               ///< mixer openings so far in this process
std::uint64_t g_serials = 0;                ///< starts so far in this process (voices never repeat)

constexpr int kFrequency = 48000;           ///< samples per second
constexpr int kChunkSize = 1024;            ///< samples per mix (about 21 ms)
constexpr int kFirstChannels = 16;          ///< allocated at opening
constexpr int kMaxChannels = 256;           ///< beyond this a sound is dropped

int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

/// Whether any sound output could answer: a sound card the kernel lists (what ALSA opens) or a
/// PulseAudio or PipeWire server's socket. SDL tries its drivers in turn, and shutting its ALSA
/// driver down after a failed opening joins ALSA's hot-plug thread, which sleeps 100 ms between
/// looks: on a machine with neither, the dummy driver is taken at once instead.
bool soundOutputReachable() {
    std::error_code ec;
    const auto exists = [&](const std::filesystem::path& p) { return std::filesystem::exists(p, ec); };
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("PULSE_SERVER") || set("PIPEWIRE_REMOTE") || set("AUDIODEV")) return true;
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
        const std::filesystem::path dir(runtimeDir);
        if (exists(dir / "pulse" / "native") || exists(dir / "pipewire-0")) return true;
    }
    if (exists("/run/pulse/native") || exists("/var/run/pulse/native")) return true;
    // The kernel's list: one line per card, or " --- no soundcards ---".
    if (std::ifstream cards("/proc/asound/cards"); cards) {
        std::string line;
        while (std::getline(cards, line)) {
            if (line.find("no soundcards") != std::string::npos) return false;
            if (line.find_first_not_of(" \t") != std::string::npos) return true;
        }
        return false;
    }
    // No list: a Linux kernel without sound (no /proc/asound) has no card; elsewhere SDL looks.
    return !exists("/proc/self/stat");
}

void quitAudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

AudioSystem::AudioSystem() {
    if (g_current) {
        log::error("a second AudioSystem was made while one is open: this one stays silent");
        return;
    }
    std::string reason;
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    const bool look = (asked && *asked) || soundOutputReachable();
    if (!look) reason = "no sound card and no sound server";
    if (!look || !tryOpen(reason)) {
        log::info("no sound device (" + reason + "): sound plays through the dummy audio driver");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string again;
        const bool ok = tryOpen(again);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) {
            log::error("audio not opened, the game runs silent: " + again);
            return;
        }
    }
    g_current = this;
}

AudioSystem::~AudioSystem() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    quitAudioSubsystem();
    if (g_current == this) g_current = nullptr;
}

bool AudioSystem::tryOpen(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        reason = Mix_GetError();
        quitAudioSubsystem();
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    open_ = true;
    opening_ = ++g_openings;
    serials_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
    log::info("audio open on the \"" + driver_ + "\" driver");
    return true;
}

AudioSystem* AudioSystem::current() { return g_current; }

void AudioSystem::setContentRoot(std::filesystem::path root) { g_contentRoot = std::move(root); }

const std::filesystem::path& AudioSystem::contentRoot() { return g_contentRoot; }

void AudioSystem::setMuted(bool muted) {
    muted_ = muted;
    if (open_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool AudioSystem::load(const AudioClip& clip) {
    if (!open_) return false;
    if (clip.samples_ && clip.samplesOpening_ == opening_) return true;
    if (clip.failedOpening_ == opening_) return false;
    clip.samples_.reset();
    clip.samplesOpening_ = 0;
    const std::string name = clip.source().empty() ? clip.path().string() : clip.source();
    if (clip.path().empty()) {
        log::error("sound " + name + " has no file to play");
        clip.failedOpening_ = opening_;
        return false;
    }
    // The file is closed here rather than by the mixer: on some unreadable files it forgets to.
    SDL_RWops* file = SDL_RWFromFile(clip.path().string().c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    const std::string why = file ? Mix_GetError() : SDL_GetError();
    if (file) SDL_RWclose(file);
    if (!chunk) {
        log::error("sound " + name + " not loaded from " + clip.path().string() + ": " + why);
        clip.failedOpening_ = opening_;
        return false;
    }
    auto samples = std::make_shared<AudioSamples>();
    samples->chunk = chunk;
    clip.samples_ = std::move(samples);
    clip.samplesOpening_ = opening_;

    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        const double bytesPerFrame = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        clip.length_ = static_cast<float>(chunk->alen / bytesPerFrame / frequency);
    }
    return true;
}

AudioSystem::Voice AudioSystem::play(const AudioClip& clip, float volume, bool loop) {
    if (!load(clip)) return {};
    const int channel = freeChannel();
    if (channel < 0) return {};
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, clip.samples_->chunk, loop ? -1 : 0) < 0) {
        log::error("sound " + clip.path().string() + " did not start: " + Mix_GetError());
        return {};
    }
    const std::uint64_t serial = ++g_serials;
    serials_[static_cast<std::size_t>(channel)] = serial;
    return {channel, serial};
}

bool AudioSystem::owns(const Voice& voice) const {
    return open_ && voice.channel >= 0 && voice.channel < channelCount() &&
           serials_[static_cast<std::size_t>(voice.channel)] == voice.serial;
}

bool AudioSystem::isPlaying(const Voice& voice) const { return owns(voice) && Mix_Playing(voice.channel) != 0; }

void AudioSystem::stop(const Voice& voice) {
    if (owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioSystem::setVolume(const Voice& voice, float volume) {
    if (owns(voice)) Mix_Volume(voice.channel, mixVolume(volume));
}

void AudioSystem::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

int AudioSystem::freeChannel() {
    // Only this thread starts sounds; the mixer thread only ends them, so a channel found idle
    // here is still idle when the sound starts on it.
    for (int c = 0; c < channelCount(); ++c) {
        if (Mix_Playing(c) == 0) return c;
    }
    const int have = channelCount();
    if (have >= kMaxChannels) {
        if (!warnedFull_) log::warning("all " + std::to_string(have) + " sound channels are busy: new sounds are dropped");
        warnedFull_ = true;
        return -1;
    }
    const int now = Mix_AllocateChannels(std::clamp(have * 2, kFirstChannels, kMaxChannels));
    serials_.resize(static_cast<std::size_t>(now), 0);
    return now > have ? have : -1;
}

}  // namespace engine
