#pragma once
// The inside of NavWorld: the Detour mesh, its query and the crowd, and the agents' entries.
// Included only by the navigation world's own .cpp files. Its member functions live in files by
// concern: NavWorldBake.cpp (gathering the level's triangles and baking them with Recast into
// NavMeshData), NavWorldAdopt.cpp (the source of a bake, adopting baked data after its checks,
// and making the Detour mesh, query and crowd from it), NavWorldQueries.cpp (nearest points and straight paths), NavWorldAgents.cpp (the
// crowd: placing, planning, stepping and writing agents back to their objects).
//
// Coordinates: Recast and the engine both have y up and hold x, y, z the same way, so points
// pass through unchanged. Recast calls a triangle walkable when cross(b − a, c − a) points up;
// the engine's front faces (clockwise seen from the front in its left-handed view) give exactly
// that for a floor, so mesh triangles go in as they are, and the box faces built here are
// wound the same way.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Runtime.h"

namespace engine {

/// The level's triangles, as Recast takes them.
struct NavGeometry {
    std::vector<float> vertices;  ///< x, y, z per vertex
    std::vector<int> triangles;   ///< three vertex indices per triangle
};

struct NavWorld::Impl {
    using Geometry = NavGeometry;

    /// The only area and the flag every polygon carries: a polygon with no flags is filtered
    /// out of every query, so nothing would ever be found.
    static constexpr unsigned short kWalkFlag = 1;
    static constexpr int kMaxAgents = 512;
    static constexpr int kMaxPath = 256;

    struct MeshDeleter { void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); } };
    struct QueryDeleter { void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); } };
    struct CrowdDeleter { void operator()(dtCrowd* c) const { dtFreeCrowd(c); } };

    using Serial = std::uint64_t;
    struct AgentEntry {
        NavMeshAgent* agent = nullptr;  ///< the component
        int index = -1;                 ///< in the crowd (-1: not on the mesh)
        float frozen[3] = {0, 0, 0};    ///< simulated position held while position driving is off
    };

    Impl(Runtime& r, NavMeshSettings s) : runtime(r), settings(std::move(s)) {}

    // NavWorldBake.cpp
    Geometry gather() const;
    /// Bakes the geometry with Recast (counted in recastBakes); empty (logged) when it fails or
    /// nothing is walkable. The data's source is left for the caller.
    std::optional<NavMeshData> recast(const Geometry& geometry) const;

    // NavWorldAdopt.cpp
    /// The mesh for the geometry: the baked one the source of baked meshes gives for the active
    /// scene when it was baked from this geometry and passes its checks, else baked now.
    bool build(const Geometry& geometry);
    /// The baked data of a mesh offered for `scene`, when it may be adopted for `source`;
    /// logs why not otherwise (a mesh of other geometry, a damaged one).
    std::optional<NavMeshData> offered(const std::string& scene, std::uint64_t source) const;
    /// Makes the Detour mesh, its query and the crowd from checked data (kept in meshData).
    bool makeDetour(NavMeshData data);

    // NavWorldQueries.cpp
    dtPolyRef nearest(const Vec3& position, const float* halfExtents, float* out) const;
    float straightLength(const float* from, const float* to, const dtPolyRef* path, int count) const;

    // NavWorldAgents.cpp
    void place(AgentEntry& entry);
    void unplace(AgentEntry& entry);
    /// Takes every agent off the mesh and drops the mesh, its query and the crowd.
    void dropMesh();
    /// Places every agent on the current mesh (if any) and plans its path again.
    void placeAll();
    dtCrowdAgentParams paramsOf(const NavMeshAgent& agent) const;
    bool plan(AgentEntry& entry, const Vec3& target);
    void step(float dt);
    void writeBack(AgentEntry& entry, float dt);
    AgentEntry* entryOf(const NavMeshAgent& agent);
    /// The floor under a point of the mesh (the mesh floats up to a cell height above it).
    float floorHeight(const Vec3& onMesh) const;

    Runtime& runtime;
    NavMeshSettings settings;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    int polygons = 0;
    std::function<std::optional<NavMeshData>(const std::string&)> bakedMeshes;  ///< set by the app; may be empty
    std::optional<NavMeshData> meshData;  ///< what the current mesh was made from
    bool adopted = false;                 ///< the current mesh was baked ahead, not at load
    mutable int recastBakes = 0;          ///< Recast bakes run
    Serial nextSerial = 1;
    std::map<Serial, AgentEntry> agents;                 ///< in registration order
    std::unordered_map<const NavMeshAgent*, Serial> serials;  ///< lookup only, never walked
    SubscriptionToken loadSubscription = 0;              ///< the sceneLoaded handler
    SubscriptionToken unloadSubscription = 0;            ///< the scenesUnloading handler
};

}  // namespace engine
