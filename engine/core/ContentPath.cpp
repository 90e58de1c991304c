/*
 * Judges a content path in two stages: first by its text, without touching the disk, then by
 * joining it to the root and following symlinks before testing containment. Failure is reported as
 * message text, so an empty message means success.
 */
#include "engine/core/ContentPath.h"

#include <system_error>

namespace engine::contentpath {

std::string textProblem(std::string_view path) {
    const std::string shown(path.substr(0, 200));
    if (path.empty()) return "an empty content path";
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "path \"" + shown + "\" holds a control character";
    }
    const std::filesystem::path rel{std::string(path)};
    if (rel.is_absolute() || rel.has_root_path() || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        return "path \"" + shown + "\" must be relative to the content folder";
    }
    for (const auto& part : rel) {
        if (part == "..") return "path \"" + shown + "\" leaves the content folder";
    }
    return {};
}

std::filesystem::path resolveInside(const std::filesystem::path& root, std::string_view path, std::string& problem) {
    problem = textProblem(path);
    if (!problem.empty()) return {};
    std::error_code ec;
    // weakly_canonical resolves the part that exists and normalises the rest, so a missing file is
    // no error here.
    const std::filesystem::path full = std::filesystem::weakly_canonical(root / std::filesystem::path(std::string(path)), ec);
    if (ec) {
        problem = "path \"" + std::string(path.substr(0, 200)) + "\" cannot be resolved (" + ec.message() + ")";
        return {};
    }
    const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    const std::filesystem::path inside = ec ? std::filesystem::path() : full.lexically_relative(base);
    // Both sides are canonical, so the relative path shows containment: under root /c, /c/a/b
    // gives a/b, while /d/x gives ../d/x and is refused. A root that could not be resolved leaves
    // it empty.
    if (inside.empty() || *inside.begin() == "..") {
        problem = "path \"" + std::string(path.substr(0, 200)) + "\" leaves the content folder";
        return {};
    }
    return full;
}

}  // namespace engine::contentpath
