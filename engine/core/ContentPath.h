#pragma once
// The one check of a path that content names ("models/Humanoid.glb", "sounds/shot.wav"): it must
// stay inside the content folder, by its text and on disk (a symlink that leads out is refused).
// The content library, sounds, sprites and model files all resolve through it.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::contentpath {

/// What is wrong with `path` by its text alone, or "" when nothing is: empty, absolute, a drive
/// or scheme (':'), a backslash, a control character (a NUL would cut the path short), or a ".."
/// part. The message finishes "path \"...\" ..." (must be relative / leaves the content folder).
std::string textProblem(std::string_view path);

/// `root / path` with symlinks followed, when its text is fine and it stays inside `root`; else
/// empty, with `problem` saying why. Does not ask whether a file is there.
std::filesystem::path resolveInside(const std::filesystem::path& root, std::string_view path, std::string& problem);

}  // namespace engine::contentpath
