#pragma once
// A sound designers name from content: {"type": "AudioClip", "file": "sounds/step1.wav"}. The
// file is a path under content/; the samples are decoded by the AudioSystem on first play and
// kept with the clip for as long as that mixer stays open.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

/// Decoded samples in the mixer's format (defined by the AudioSystem).
struct AudioSamples;

class AudioClip : public DataAsset {
public:
    std::string file;  ///< path under content/, as authored

    static void describe(Fields<AudioClip>& f) { f.add("file", &AudioClip::file); }

    /// Resolves `file` under AudioSystem::contentRoot(); throws ContentError naming the record
    /// when the path is empty, leaves the content folder or (with a root set) names no file.
    void loaded() override;

    /// The sound file to decode: resolved by loaded(), or set directly for clips made in code.
    const std::filesystem::path& path() const { return path_; }
    void setPath(std::filesystem::path path);

    /// Seconds of sound; 0 until the samples have been decoded.
    float length() const { return length_; }

private:
    friend class AudioSystem;

    std::filesystem::path path_;                     ///< the file on disk
    // A cache of the decoded file, filled on first play: a const clip can be played.
    mutable std::shared_ptr<AudioSamples> samples_;  ///< decoded for mixer opening `samplesOpening_`
    mutable std::uint64_t samplesOpening_ = 0;       ///< which opening of the mixer decoded them (0: none)
    mutable std::uint64_t failedOpening_ = 0;        ///< the opening that could not decode it (logged once)
    mutable float length_ = 0.0f;                    ///< seconds, once decoded
};

}  // namespace engine
