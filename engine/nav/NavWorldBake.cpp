/*
 * Collects the world-space triangles of the level's fixed colliders and bakes them with Recast
 * into plain NavMeshData. gather() walks the object trees and appends to one NavGeometry, whose
 * indices count across all colliders; recast() then runs the stages in a fixed order, each fed by
 * the one before, and copies the result out before the Recast objects are freed. The order of the
 * walk matters beyond this code: sourceOf() hashes the lists as they stand, so gathering in
 * another order makes meshes baked ahead stop matching.
 */
#include <Recast.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavWorldImpl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using Geometry = NavGeometry;

// Returns the new vertex's index: when the list holds 24 floats after the insert, that is 24 / 3 -
// 1 = 7.
int addVertex(Geometry& g, const Vec3& v) {
    g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
    return static_cast<int>(g.vertices.size() / 3) - 1;
}

/// Adds a triangle wound so that cross(b − a, c − a) points along `outward` (Recast's walkable
/// side is the one that cross product points to).
void addFacing(Geometry& g, int a, int b, int c, const Vec3& outward) {
    auto at = [&](int i) {
        const auto k = static_cast<std::size_t>(i) * 3;
        return Vec3{g.vertices[k], g.vertices[k + 1], g.vertices[k + 2]};
    };
    const Vec3 n = cross(at(b) - at(a), at(c) - at(a));
    // Swapping two corners reverses the normal. With a (0,0,0), b (1,0,0), c (0,0,1) the cross
    // product is (0,-1,0); for an outward of (0,1,0) the dot is -1, so the triangle goes in as a,
    // c, b.
    if (dot(n, outward) < 0) std::swap(b, c);
    g.triangles.insert(g.triangles.end(), {a, b, c});
}

/// The six faces of a box collider in world space.
void addBox(Geometry& g, const BoxCollider& box) {
    const Transform& t = box.transform();
    const Vec3 h = box.size() * 0.5f;
    const Vec3 c = box.center();
    const Vec3 middle = t.transformPoint(c);
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is +x, -y, +z.
        const Vec3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
        corner[i] = addVertex(g, t.transformPoint(local));
    }
    // Each face: the four corners sharing one bit of the corner index.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Each row goes round the rim of its face, so corners 0-1-2 and 0-2-3 split it along a
    // diagonal without overlap. The rows' own winding does not matter, since addFacing() corrects
    // it.
    for (const auto& f : faces) {
        Vec3 faceMiddle{0, 0, 0};
        for (int k : f) {
            const auto i = static_cast<std::size_t>(corner[k]) * 3;
            faceMiddle += Vec3{g.vertices[i], g.vertices[i + 1], g.vertices[i + 2]} * 0.25f;
        }
        // Measured between world-space points, so it stays outward under rotation and mirrored
        // scale.
        const Vec3 outward = faceMiddle - middle;
        addFacing(g, corner[f[0]], corner[f[1]], corner[f[2]], outward);
        addFacing(g, corner[f[0]], corner[f[2]], corner[f[3]], outward);
    }
}

/// A mesh collider's triangles in world space, as authored: the engine's front faces already
/// face where Recast looks for walkable triangles.
void addMesh(Geometry& g, const MeshCollider& collider) {
    const Mesh* mesh = collider.mesh().get();
    if (!mesh) return;
    const Transform& t = collider.transform();
    // Read before the vertices are appended: with 8 already in the list, the mesh's index 2
    // becomes 10.
    const int base = static_cast<int>(g.vertices.size() / 3);
    for (const Vec3& v : mesh->vertices) addVertex(g, t.transformPoint(v));
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->triangles(s);
        // The bound leaves out an incomplete triangle at the end of the list.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            g.triangles.insert(g.triangles.end(), {base + static_cast<int>(tris[i]), base + static_cast<int>(tris[i + 1]),
                                                   base + static_cast<int>(tris[i + 2])});
        }
    }
}

void gatherObject(Geometry& g, const SceneObject& o, int ignoredLayer) {
    // An inactive object ends the walk for its whole subtree, while an ignored layer skips only
    // the object's own colliders and its children are still visited.
    if (!o.activeInHierarchy()) return;
    if (o.layer() != ignoredLayer) {
        for (const auto& c : o.components()) {
            const auto* collider = dynamic_cast<const Collider*>(c.get());
            if (!collider || !collider->isEnabled() || collider->isTrigger() || collider->attachedRigidbody()) continue;
            // Colliders of other shapes add nothing to the mesh.
            if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) addBox(g, *box);
            else if (const auto* mesh = dynamic_cast<const MeshCollider*>(collider)) addMesh(g, *mesh);
        }
    }
    for (const auto& child : o.children()) gatherObject(g, *child, ignoredLayer);
}

}  // namespace

Geometry NavWorld::Impl::gather() const {
    Geometry g;
    const int ignored = runtime.settings().layerIndex("Ignore Raycast");
    for (const auto& scene : runtime.scenes())
        for (const auto& root : scene->roots()) gatherObject(g, *root, ignored);
    // Objects in the kept scene count as level geometry too, after those of the loaded scenes.
    for (const auto& root : const_cast<Runtime&>(runtime).keptScene().roots()) gatherObject(g, *root, ignored);
    return g;
}

std::optional<NavMeshData> NavWorld::Impl::recast(const Geometry& g) const {
    // Counted before any stage runs, so a failed bake counts as well.
    ++recastBakes;
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(g.triangles.size() / 3);
    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounded so the agent never gets less room than it needs: height and radius up, climb down.
    // With cells 0.3 high and 0.2 wide, a height of 2.0 gives 7 cells, a climb of 0.4 gives 1 and
    // a radius of 0.5 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells: at a cell size of 0.25, 64 cells are 4 square metres and 400 are 25.
    // Isolated regions below the first are dropped; those below the second are merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour takes at most six vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Needs at least one vertex; build() returns early when there are no triangles.
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    auto fail = [](const char* what) {
        log::error(std::string("NavWorld: baking the navigation mesh failed at ") + what);
        return std::nullopt;
    };
    // This holder and those below free their Recast object on every return path.
    struct Heightfield { rcHeightfield* p = rcAllocHeightfield(); ~Heightfield() { rcFreeHeightField(p); } } hf;
    if (!rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return fail("the heightfield");
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    // Triangles that are too steep keep area 0 but are still rasterized, so walls block the space
    // they fill.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *hf.p, cfg.walkableClimb))
        return fail("rasterizing");
    // Must come before the ledge filter, whose effect it would otherwise override by making spans
    // walkable again.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    struct Compact { rcCompactHeightfield* p = rcAllocCompactHeightfield(); ~Compact() { rcFreeCompactHeightfield(p); } } chf;
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p)) return fail("the compact heightfield");
    // Shrinks the floor by the agent's radius, so later path queries can treat the agent as a
    // point. It has to precede the distance field and regions, which are built on what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("eroding");
    // rcBuildRegions() grows its regions from this field and needs it in place.
    if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");
    struct Contours { rcContourSet* p = rcAllocContourSet(); ~Contours() { rcFreeContourSet(p); } } cset;
    if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) return fail("the contours");
    struct Poly { rcPolyMesh* p = rcAllocPolyMesh(); ~Poly() { rcFreePolyMesh(p); } } pmesh;
    if (!rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) return fail("the polygon mesh");
    struct Detail { rcPolyMeshDetail* p = rcAllocPolyMeshDetail(); ~Detail() { rcFreePolyMeshDetail(p); } } dmesh;
    // Samples heights from the compact heightfield again, so that must live until here.
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p))
        return fail("the detail mesh");
    if (pmesh.p->npolys == 0) {
        log::warning("NavWorld: the level's static geometry has no walkable floor");
        return std::nullopt;
    }

    const rcPolyMesh& pm = *pmesh.p;
    const rcPolyMeshDetail& dm = *dmesh.p;
    auto count = [](int n, int each) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(each); };
    NavMeshData d;
    d.cs = pm.cs;
    d.ch = pm.ch;
    rcVcopy(d.bmin, pm.bmin);
    rcVcopy(d.bmax, pm.bmax);
    d.nvp = pm.nvp;
    d.verts.assign(pm.verts, pm.verts + count(pm.nverts, 3));
    // Each polygon has nvp vertex indices followed by nvp neighbour entries: 12 values when nvp is
    // 6.
    d.polys.assign(pm.polys, pm.polys + count(pm.npolys, 2 * pm.nvp));
    d.areas.assign(pm.areas, pm.areas + count(pm.npolys, 1));
    d.flags.assign(pm.flags, pm.flags + count(pm.npolys, 1));
    // Queries skip polygons whose flags are all clear: every walkable polygon carries the one flag.
    for (std::size_t i = 0; i < d.flags.size(); ++i) {
        if (d.areas[i] == RC_WALKABLE_AREA) d.flags[i] = kWalkFlag;
    }
    // Four numbers per polygon: first vertex, vertex count, first triangle, triangle count.
    d.detailMeshes.assign(dm.meshes, dm.meshes + count(dm.nmeshes, 4));
    d.detailVerts.assign(dm.verts, dm.verts + count(dm.nverts, 3));
    // Three vertex indices and a byte of edge flags per triangle, hence the division by 4 in
    // makeDetour().
    d.detailTris.assign(dm.tris, dm.tris + count(dm.ntris, 4));
    return d;
}

}  // namespace engine
