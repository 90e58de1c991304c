#pragma once
// A baked navigation mesh as plain data: Recast's polygon mesh and its detail mesh, what the
// Detour mesh is made from. A bake at load makes one; a file of content/nav/ holds one baked
// ahead, which a load adopts instead of baking when its `source` is the level's.
//
// Only standard types, so the content module can read and write it without the navigation code.
// Layout as Recast gives it: polygon vertices in cells from bmin (x and z by cs, y by ch); a
// polygon is nvp vertex indices (0xffff ends it early) then nvp neighbour entries (0: none, the
// high bit set: a tile border, else the neighbouring polygon's index); a detail mesh is
// (first vertex, vertex count, first triangle, triangle count), its vertices beginning with
// copies of its polygon's; a detail triangle is three vertex indices of its detail mesh and a
// byte of edge flags.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct NavMeshData {
    /// What ends a polygon's vertex list early, and the high bit of a border neighbour entry.
    static constexpr std::uint16_t kNoVertex = 0xffff;
    static constexpr std::uint16_t kBorderBit = 0x8000;

    std::uint64_t source = 0;  ///< hash of the geometry and settings baked from (NavWorld::sourceOf)
    float cs = 0;              ///< cell width, metres
    float ch = 0;              ///< cell height, metres
    float bmin[3] = {0, 0, 0};  ///< lower corner of the bounds
    float bmax[3] = {0, 0, 0};  ///< upper corner of the bounds
    int nvp = 0;                ///< vertices per polygon at most (3..6)
    std::vector<std::uint16_t> verts;         ///< x, y, z cells per vertex
    std::vector<std::uint16_t> polys;         ///< 2 · nvp per polygon: vertices, then neighbours
    std::vector<std::uint8_t> areas;          ///< area per polygon
    std::vector<std::uint16_t> flags;         ///< query flags per polygon
    std::vector<std::uint32_t> detailMeshes;  ///< 4 per polygon
    std::vector<float> detailVerts;           ///< x, y, z per detail vertex, metres
    std::vector<std::uint8_t> detailTris;     ///< 4 per detail triangle

    /// Where it was read from ("content/nav/Level_3.json"), for messages; empty for a bake.
    std::string origin;

    int polygonCount() const { return nvp > 0 ? static_cast<int>(polys.size() / (2 * static_cast<std::size_t>(nvp))) : 0; }

    /// Same mesh, bit for bit (the origin aside).
    bool sameMesh(const NavMeshData& o) const;
};

}  // namespace engine
