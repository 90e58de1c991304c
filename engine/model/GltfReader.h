#pragma once
// Reads a Model from the bytes of a glTF 2.0 file: binary (.glb, told by its "glTF" magic) or
// JSON (.gltf). A .gltf's buffers may be data: uris, or files beside it inside the content
// folder; a uri that is absolute or climbs out of the folder is refused, and so is any external
// file when no folder is given. Images are ignored (our models carry none).
//
// Everything read is checked before it is used; a damaged file throws ModelError naming the
// file and what is wrong, never reads out of range.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/model/Model.h"

namespace engine {

/// Where a .gltf's external files may come from.
struct ModelFolder {
    std::filesystem::path root;    ///< the content folder: nothing outside it is read
    std::filesystem::path folder;  ///< the folder of the file being read, inside root
};

/// `name` is the file's content path, for messages; `folder` null allows no external files.
std::shared_ptr<Model> readModel(std::span<const std::uint8_t> bytes, const std::string& name, const ModelFolder* folder = nullptr);

/// Reads the file at `file`; throws ModelError when it cannot be read or is damaged.
std::shared_ptr<Model> readModelFile(const std::filesystem::path& file, const std::string& name, const ModelFolder* folder);

}  // namespace engine
