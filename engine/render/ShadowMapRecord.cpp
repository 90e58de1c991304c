/*
 * Compares the casters and pass of the coming frame with those of the last map. keep stores the
 * pass values, a key per draw group and copies of the instances and palette; holds builds fresh
 * keys and accepts the old map only when every stored part matches. clear drops just the flag,
 * which is enough because holds tests it first.
 */
#include "engine/render/ShadowMapRecord.h"

#include <cstring>

#include "engine/render/GlDeviceImpl.h"

namespace engine {
namespace {

/// Byte for byte (so a NaN anywhere never matches a NaN recorded, and the map is drawn again).
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.data(), b.data(), 16 * sizeof(float)) == 0; }

}  // namespace

void ShadowMapRecord::keysOf(const DrawList& casters, std::vector<GroupKey>& out) {
    out.clear();
    for (const DrawGroup& g : casters.groups) {
        GroupKey k;
        k.mesh = g.mesh ? g.mesh->serial() : 0;
        k.meshVersion = g.mesh ? g.mesh->version() : 0;
        k.streams = g.streams ? g.streams->serial() : 0;
        k.streamsVersion = g.streams ? g.streams->version() : 0;
        k.submesh = g.submesh;
        k.firstInstance = g.firstInstance;
        k.instanceCount = g.instanceCount;
        // The two flags sit at bits 4 and 5, apart from the program only while its value stays
        // below 16: program 2, skinned, gives 34.
        k.kind = static_cast<std::uint32_t>(g.program) | (g.blended ? 16u : 0u) | (g.skinned ? 32u : 0u);
        out.push_back(k);
    }
}

bool ShadowMapRecord::holds(const DrawList& casters, const ShadowPass& pass, std::uint64_t deviceMapsDrawn) const {
    // The cheap tests go first, so the lists are walked only once the pass and the device's count
    // agree.
    if (!valid_ || deviceMapsDrawn != mapsDrawn_ || pass.resolution != resolution_ || pass.bias != bias_ ||
        !sameMatrix(pass.viewProjection, viewProjection_)) {
        return false;
    }
    // A member, so its storage is reused from frame to frame; it also means one record must not be
    // asked from two threads at once.
    keysOf(casters, scratch_);
    return scratch_ == groups_ && sameBytes(casters.instances, instances_) && sameBytes(casters.palette, palette_);
}

void ShadowMapRecord::keep(const DrawList& casters, const ShadowPass& pass, std::uint64_t deviceMapsDrawn, int triangles) {
    valid_ = true;
    mapsDrawn_ = deviceMapsDrawn;
    viewProjection_ = pass.viewProjection;
    resolution_ = pass.resolution;
    bias_ = pass.bias;
    triangles_ = triangles;
    keysOf(casters, groups_);
    instances_ = casters.instances;
    palette_ = casters.palette;
}

}  // namespace engine
