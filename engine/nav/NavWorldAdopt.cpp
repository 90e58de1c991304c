/*
 * Turns gathered geometry into the live Detour mesh, query and crowd. build() hashes the geometry
 * and settings, tries a mesh baked ahead that carries the same hash, and falls back to Recast;
 * both ways end in makeDetour(), which keeps the data in meshData only once every Detour object
 * exists. Nothing here sets adopted back to false: dropMesh() does that.
 */
#include <DetourNavMeshBuilder.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateHash.h"
#include "engine/nav/NavMeshCheck.h"
#include "engine/nav/NavWorldImpl.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

/// Changed whenever the bake's fixed parameters (NavWorldBake.cpp) or the data's layout change,
/// so meshes baked before no longer match any level.
constexpr std::uint64_t kBakeVersion = 1;

/// The hash of what a bake reads: the geometry bit for bit and every setting.
std::uint64_t sourceOf(const NavGeometry& g, const NavMeshSettings& s) {
    StateHash h;
    h.add(kBakeVersion);
    // Each list's length goes in before its items, so a value cannot pass from one list to the
    // other and leave the hash the same.
    h.add(static_cast<std::uint64_t>(g.vertices.size()));
    for (float v : g.vertices) h.add(v);
    h.add(static_cast<std::uint64_t>(g.triangles.size()));
    for (int i : g.triangles) h.add(static_cast<std::int64_t>(i));
    // A new setting that the bake reads must join this list, or meshes baked with another value of
    // it would still match.
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight}) h.add(f);
    return h.value();
}

std::string nameOf(const NavMeshData& d, const std::string& scene) {
    return d.origin.empty() ? "the baked mesh of scene \"" + scene + "\"" : d.origin;
}

}  // namespace

bool NavWorld::Impl::build(const Geometry& g) {
    if (g.triangles.empty()) {
        // A menu scene has none: nothing to walk, nothing wrong.
        log::info("NavWorld: no static geometry to bake a navigation mesh from");
        return false;
    }
    const std::uint64_t source = sourceOf(g, settings);
    // Both tests guard what follows: calling an empty std::function throws, and back() needs at
    // least one scene.
    if (bakedMeshes && !runtime.scenes().empty()) {
        const std::string& scene = runtime.scenes().back()->name();
        if (std::optional<NavMeshData> data = offered(scene, source)) {
            // Taken before the move below, which may leave the data's origin empty.
            const std::string name = nameOf(*data, scene);
            // A refusal by Detour is not final: control falls through to the Recast bake.
            if (makeDetour(std::move(*data))) {
                log::debug("NavWorld: adopted " + name + ", " + std::to_string(polygons) + " polygons, baked ahead");
                adopted = true;
                return true;
            }
        }
    }
    std::optional<NavMeshData> baked = recast(g);
    if (!baked) return false;
    // Stored with the data, so a file written from meshData can be matched against the same level
    // later.
    baked->source = source;
    return makeDetour(std::move(*baked));
}

std::optional<NavMeshData> NavWorld::Impl::offered(const std::string& scene, std::uint64_t source) const {
    std::optional<NavMeshData> data = bakedMeshes(scene);
    if (!data) return std::nullopt;
    const std::string name = nameOf(*data, scene);
    // Checked before the source, so a damaged mesh is reported as damaged even when its geometry
    // differs too.
    if (const std::string problem = navMeshProblem(*data); !problem.empty()) {
        log::error("NavWorld: " + name + ": " + problem + "; baking at load");
        return std::nullopt;
    }
    if (data->source != source) {
        log::warning("NavWorld: " + name + " was baked from other geometry; baking at load: run ./play --bake-navmeshes");
        return std::nullopt;
    }
    return data;
}

bool NavWorld::Impl::makeDetour(NavMeshData d) {
    auto fail = [](const char* what) {
        log::error(std::string("NavWorld: making the navigation mesh failed at ") + what);
        return false;
    };
    const NavMeshSettings& s = settings;
    // Zeroed first: the fields not set below, such as the off-mesh connections, stay at none.
    dtNavMeshCreateParams params{};
    params.verts = d.verts.data();
    params.vertCount = static_cast<int>(d.verts.size() / 3);
    params.polys = d.polys.data();
    params.polyAreas = d.areas.data();
    params.polyFlags = d.flags.data();
    params.polyCount = d.polygonCount();
    params.nvp = d.nvp;
    params.detailMeshes = d.detailMeshes.data();
    params.detailVerts = d.detailVerts.data();
    params.detailVertsCount = static_cast<int>(d.detailVerts.size() / 3);
    params.detailTris = d.detailTris.data();
    params.detailTriCount = static_cast<int>(d.detailTris.size() / 4);
    // These are in world units, unlike the cell counts recast() works with.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    dtVcopy(params.bmin, d.bmin);
    dtVcopy(params.bmax, d.bmax);
    params.cs = d.cs;
    params.ch = d.ch;
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int size = 0;
    // Copies the arrays into one tile block, so the tile does not depend on d afterwards.
    if (!dtCreateNavMeshData(&params, &tile, &size)) return fail("the Detour mesh data");
    mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the tile once init succeeds; on failure it is still
    // ours to free.
    if (dtStatusFailed(mesh->init(tile, size, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        mesh.reset();
        return fail("the Detour mesh");
    }
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    if (dtStatusFailed(query->init(mesh.get(), 4096)) || !crowd->init(kMaxAgents, s.agentRadius, mesh.get())) {
        // The crowd and the query point into the mesh, so they go before it.
        crowd.reset();
        query.reset();
        mesh.reset();
        return fail("the query and crowd");
    }
    // Avoidance sampling of low quality: the crowd's default samples several times as many
    // velocities and costs most of a step with a couple of hundred agents.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    // Five directions on two rings plus the centre make 11 candidate velocities, in a single pass.
    // Slot 0 is the one paramsOf() gives every agent.
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    dtQueryFilter* crowdFilter = crowd->getEditableFilter(0);
    crowdFilter->setIncludeFlags(kWalkFlag);
    crowdFilter->setExcludeFlags(0);
    polygons = params.polyCount;
    meshData = std::move(d);
    return true;
}

}  // namespace engine
