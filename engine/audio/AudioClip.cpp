#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/FieldReader.h"

namespace engine {

void AudioClip::loaded() {
    const std::string& src = source();
    const std::string where = src + (src.find('#') == std::string::npos ? "#/file" : "/file");
    if (file.empty()) throw ContentError(where, "an AudioClip needs a \"file\" under the content folder");
    const std::filesystem::path rel(file);
    if (rel.is_absolute() || file.find('\\') != std::string::npos || file.find(':') != std::string::npos) {
        throw ContentError(where, "path \"" + file + "\" must be relative to the content folder");
    }
    for (const auto& part : rel) {
        if (part == "..") throw ContentError(where, "path \"" + file + "\" leaves the content folder");
    }
    const std::filesystem::path& root = AudioSystem::contentRoot();
    if (root.empty()) {
        path_ = rel;
        return;
    }
    path_ = root / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) throw ContentError(where, "no sound file \"" + file + "\" in the content folder");
}

void AudioClip::setPath(std::filesystem::path path) {
    path_ = std::move(path);
    samples_.reset();
    samplesOpening_ = 0;
    failedOpening_ = 0;
    length_ = 0.0f;
}

}  // namespace engine
