#pragma once
// A level's navigation mesh baked ahead: content/nav/<scene>.json, one member per line, each
// array on its line:
//
//   {"scene": "Level_3", "source": "<16 hex digits>", "cs": 0.15, "ch": 0.1, "bmin": [x, y, z],
//    "bmax": [...], "nvp": 6, "verts": [...], "polys": [...], "areas": [...], "flags": [...],
//    "detailMeshes": [...], "detailVerts": [...], "detailTris": [...]}
//
// Floats are written in the shortest text that reads back as the same float, so a file read
// back is the mesh written, bit for bit. Reading takes the content module's JSON limits and
// checks each member's kind and range (a uint16 array holds whole numbers 0..65535); whether
// the counts and indices agree is the navigation module's check before Detour sees the data.
// NavMeshData is a header of plain vectors, so this links no navigation code.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/nav/NavMeshData.h"

namespace engine {

/// "nav/<scene>.json": the file's path under the content folder.
std::string navMeshFilePath(const std::string& scene);

/// The mesh in content/nav/<scene>.json under `contentRoot`, its origin "content/nav/<scene>.json".
/// Nothing, quietly, when there is no such file; nothing with an error logged naming the file
/// and the member when it cannot be read as a mesh file.
std::optional<NavMeshData> readNavMeshFile(const std::filesystem::path& contentRoot, const std::string& scene);

/// The file's text for `data`, baked for `scene`.
std::string navMeshFileText(const NavMeshData& data, const std::string& scene);

/// Writes content/nav/<scene>.json (creating content/nav/); false with `error` when it cannot.
bool writeNavMeshFile(const std::filesystem::path& contentRoot, const std::string& scene, const NavMeshData& data,
                      std::string& error);

}  // namespace engine
