#pragma once
// The navigation meshes of the shipped levels, baked ahead into content/nav/<level>.json by the
// engine's own bake (./play --bake-navmeshes), and the load that checks a level adopts its file.
//
// A level is loaded the way the game plays it (the main scene, whose manager then loads the
// level), headless, in a session of its own, until its load has made the mesh: the geometry the
// bake hashes is then exactly what a player's load gathers.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshData.h"

namespace tarvex_app {

/// The scenes of the build list that the main scene's level catalogue plays, in build order.
std::vector<std::string> shippedLevels(const std::filesystem::path& contentDir);

/// What loading one level made of its navigation mesh.
struct LevelNavMesh {
    bool loaded = false;   ///< the level's load completed with a mesh
    bool adopted = false;  ///< its mesh was adopted from content/nav/ (no Recast bake)
    int polygons = 0;      ///< of the mesh
    int recastBakes = 0;   ///< Recast bakes the session's navigation world ran
    std::optional<engine::NavMeshData> data;  ///< what the mesh was made from
    std::vector<float> pathLengths;           ///< between a few points of the mesh (see the .cpp)
};

/// Loads `level` headless from `contentDir` in a fresh session (with a scratch data folder),
/// adopting content/nav/<level>.json when `adopt` and it fits, baking otherwise.
LevelNavMesh loadLevelNavMesh(const std::filesystem::path& contentDir, const std::string& level, bool adopt);

/// Bakes every shipped level and writes its file; lines to `out`; false when one failed.
bool bakeNavMeshes(const std::filesystem::path& contentDir, std::ostream& out);

}  // namespace tarvex_app
