/*
 * Compares baked navigation meshes bit for bit and checks one before Detour gets it.
 * navMeshProblem() stops at the first fault, and its order matters: cell sizes, bounds and array
 * lengths are settled first, so that the loop over polygons can index the arrays by the counts
 * worked out from them.
 */
#include "engine/nav/NavMeshCheck.h"

#include <cmath>
#include <cstring>

#include "engine/core/Text.h"

namespace engine {

namespace {

std::string at(const char* member, std::size_t index) { return std::string(member) + "[" + std::to_string(index) + "]"; }

// Compares raw bytes, so for floats 0.0 and -0.0 differ while identical NaNs match. Empty vectors
// are split off because their data() may be null, which memcmp must not be given even for zero
// bytes.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

/// Cells of the bounds along one axis: Detour quantises to 16 bits by cs on every axis.
constexpr float kMaxCells = 65535.0f;

}  // namespace

// Scalars are compared through their bytes like the arrays, so a value that was rounded on its way
// through a file counts as different. nvp takes part because the same numbers in polys split into
// other polygons under another nvp.
bool NavMeshData::sameMesh(const NavMeshData& o) const {
    return source == o.source && std::memcmp(&cs, &o.cs, sizeof cs) == 0 && std::memcmp(&ch, &o.ch, sizeof ch) == 0 &&
           std::memcmp(bmin, o.bmin, sizeof bmin) == 0 && std::memcmp(bmax, o.bmax, sizeof bmax) == 0 && nvp == o.nvp &&
           sameBits(verts, o.verts) && sameBits(polys, o.polys) && sameBits(areas, o.areas) && sameBits(flags, o.flags) &&
           sameBits(detailMeshes, o.detailMeshes) && sameBits(detailVerts, o.detailVerts) && sameBits(detailTris, o.detailTris);
}

std::string navMeshProblem(const NavMeshData& d) {
    // The finite test is needed besides the sign test: a NaN compares false with everything and
    // would pass "<= 0".
    if (!std::isfinite(d.cs) || d.cs <= 0) return "cs: " + text::formatFloat(d.cs) + " is not a cell width above 0";
    if (!std::isfinite(d.ch) || d.ch <= 0) return "ch: " + text::formatFloat(d.ch) + " is not a cell height above 0";
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(d.bmin[i])) return at("bmin", i) + ": not a finite number";
        if (!std::isfinite(d.bmax[i])) return at("bmax", i) + ": not a finite number";
        if (!(d.bmin[i] < d.bmax[i])) return at("bmax", i) + ": not above bmin";
        // cs is known to be above 0 by now, so the division holds. With cs 0.15 an axis may span
        // about 9830 m.
        if ((d.bmax[i] - d.bmin[i]) / d.cs > kMaxCells) return at("bmax", i) + ": the bounds span more than 65535 cells";
    }
    if (d.nvp < 3 || d.nvp > 6) return "nvp: " + std::to_string(d.nvp) + " is not 3 to 6 vertices per polygon";
    // The range check above rules out a negative value here and keeps 2 × nvp, the divisor below,
    // from being 0.
    const std::size_t nvp = static_cast<std::size_t>(d.nvp);
    if (d.verts.size() % 3 != 0) return "verts: " + std::to_string(d.verts.size()) + " numbers are not whole vertices of 3";
    const std::size_t nverts = d.verts.size() / 3;
    // Indices have 16 bits and 0xffff is taken as the end mark, so no vertex may need that number.
    if (nverts >= NavMeshData::kNoVertex) return "verts: " + std::to_string(nverts) + " vertices, more than 65534";
    // A mesh with no polygons is refused as well. With nvp 6 a polygon takes 12 numbers: 36 make 3
    // polygons, 40 are an error.
    if (d.polys.empty() || d.polys.size() % (2 * nvp) != 0) {
        return "polys: " + std::to_string(d.polys.size()) + " numbers are not whole polygons of 2 × nvp = " + std::to_string(2 * nvp);
    }
    const std::size_t npolys = d.polys.size() / (2 * nvp);
    if (d.areas.size() != npolys) return "areas: " + std::to_string(d.areas.size()) + " for " + std::to_string(npolys) + " polygons";
    if (d.flags.size() != npolys) return "flags: " + std::to_string(d.flags.size()) + " for " + std::to_string(npolys) + " polygons";
    if (d.detailMeshes.size() != 4 * npolys) {
        return "detailMeshes: " + std::to_string(d.detailMeshes.size()) + " numbers for " + std::to_string(npolys) + " polygons (4 each)";
    }
    if (d.detailVerts.size() % 3 != 0) return "detailVerts: " + std::to_string(d.detailVerts.size()) + " numbers are not whole vertices of 3";
    if (d.detailTris.size() % 4 != 0) return "detailTris: " + std::to_string(d.detailTris.size()) + " numbers are not whole triangles of 4";
    const std::size_t ndverts = d.detailVerts.size() / 3;
    const std::size_t ndtris = d.detailTris.size() / 4;
    for (std::size_t i = 0; i < d.detailVerts.size(); ++i) {
        // Must come before the range test, which a NaN would pass since both comparisons are false
        // for it.
        if (!std::isfinite(d.detailVerts[i])) return at("detailVerts", i) + ": not a finite number";
        // Detour quantises detail vertices against the bounds; one far outside overflows.
        const std::size_t axis = i % 3;
        // Allows one full span beyond either side: with bounds 0 to 10, values from -10 to 20
        // pass.
        const float slack = d.bmax[axis] - d.bmin[axis];
        if (d.detailVerts[i] < d.bmin[axis] - slack || d.detailVerts[i] > d.bmax[axis] + slack) {
            return at("detailVerts", i) + ": " + text::formatFloat(d.detailVerts[i]) + " is far outside the bounds";
        }
    }
    for (std::size_t p = 0; p < npolys; ++p) {
        const std::uint16_t* poly = &d.polys[p * 2 * nvp];
        // Counts the vertices up to the first end mark or to nvp; entries after the mark are not
        // looked at.
        std::size_t count = 0;
        while (count < nvp && poly[count] != NavMeshData::kNoVertex) ++count;
        if (count < 3) return at("polys", p) + ": " + std::to_string(count) + " vertices, a polygon needs 3";
        for (std::size_t j = 0; j < count; ++j) {
            if (poly[j] >= nverts) {
                return at("polys", p) + ": vertex index " + std::to_string(poly[j]) + " past the " + std::to_string(nverts) + " vertices";
            }
            // The neighbour across edge j sits nvp entries after vertex j. With the border bit set
            // the entry is not a polygon index, so the range test leaves it out; 0xffff has that
            // bit too.
            const std::uint16_t nei = poly[nvp + j];
            if (!(nei & NavMeshData::kBorderBit) && nei >= npolys) {
                return at("polys", p) + ": neighbour " + std::to_string(nei) + " past the " + std::to_string(npolys) + " polygons";
            }
        }
        const std::uint32_t* dm = &d.detailMeshes[p * 4];
        // Widened to 64 bits so the sums below cannot wrap: in 32 bits 4294967295 + 2 would give 1
        // and pass as in range.
        const std::uint64_t vertBase = dm[0], vertCount = dm[1], triBase = dm[2], triCount = dm[3];
        // The detail vertices start with copies of the polygon's own, so there can be more of them
        // but not fewer.
        if (vertCount < count) {
            return at("detailMeshes", p) + ": " + std::to_string(vertCount) + " vertices, fewer than its polygon's " + std::to_string(count);
        }
        if (vertBase + vertCount > ndverts) {
            return at("detailMeshes", p) + ": vertices " + std::to_string(vertBase) + " + " + std::to_string(vertCount) + " past the " +
                   std::to_string(ndverts) + " detail vertices";
        }
        if (triBase + triCount > ndtris) {
            return at("detailMeshes", p) + ": triangles " + std::to_string(triBase) + " + " + std::to_string(triCount) + " past the " +
                   std::to_string(ndtris) + " detail triangles";
        }
        for (std::uint64_t t = triBase; t < triBase + triCount; ++t) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Counted from this detail mesh's first vertex, hence the limit is vertCount and
                // not the total. The fourth byte holds edge flags and is skipped.
                const std::uint8_t v = d.detailTris[t * 4 + k];
                if (v >= vertCount) {
                    return at("detailTris", static_cast<std::size_t>(t)) + ": vertex " + std::to_string(v) + " past polygon " +
                           std::to_string(p) + "'s " + std::to_string(vertCount) + " vertices";
                }
            }
        }
    }
    return "";
}

}  // namespace engine
