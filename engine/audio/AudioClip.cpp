/*
 * Turns the authored file name into the disk path that AudioSystem decodes on first play, and
 * drops the cached decode when code replaces that path.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentPath.h"
#include "engine/scene/FieldReader.h"

namespace engine {

void AudioClip::loaded() {
    const std::string& src = source();
    // The place points into the record: "a.json" gives "a.json#/file", "a.json#/x" gives
    // "a.json#/x/file".
    const std::string where = src + (src.find('#') == std::string::npos ? "#/file" : "/file");
    if (file.empty()) throw ContentError(where, "an AudioClip needs a \"file\" under the content folder");
    const std::string problem = contentpath::textProblem(file);
    if (!problem.empty()) throw ContentError(where, problem);
    const std::filesystem::path& root = AudioSystem::contentRoot();
    // Without a root the path stays as authored and its existence is not checked.
    if (root.empty()) {
        path_ = std::filesystem::path(file);
        return;
    }
    std::string escape;
    path_ = contentpath::resolveInside(root, file, escape);
    if (!escape.empty()) throw ContentError(where, escape);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) throw ContentError(where, "no sound file \"" + file + "\" in the content folder");
}

void AudioClip::setPath(std::filesystem::path path) {
    path_ = std::move(path);
    samples_.reset();
    samplesOpening_ = 0;
    // Cleared so that a mixer that failed on the old file tries the new one.
    failedOpening_ = 0;
    length_ = 0.0f;
}

}  // namespace engine
