/*
 * Answers two navmesh questions through Detour: the closest mesh point to a position, and the
 * walking distance between two positions. Both snap their inputs with Impl::nearest, whose 0
 * result means no polygon was found and becomes an empty optional.
 */
#include <cmath>

#include "engine/nav/NavWorldImpl.h"

namespace engine {

std::optional<Vec3> NavWorld::nearestPoint(const Vec3& position, float reach) const {
    const float ext[3] = {reach, reach, reach};
    float out[3];
    if (!impl_->nearest(position, ext, out)) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

std::optional<float> NavWorld::pathLength(const Vec3& from, const Vec3& to) const {
    // Half extents: each end may lie up to 0.5 to the side and one agent height above or below the
    // mesh.
    const float ext[3] = {0.5f, impl_->settings.agentHeight, 0.5f};
    float a[3], b[3];
    const dtPolyRef startRef = impl_->nearest(from, ext, a);
    const dtPolyRef endRef = impl_->nearest(to, ext, b);
    if (!startRef || !endRef) return std::nullopt;
    dtPolyRef path[Impl::kMaxPath];
    int n = 0;
    // Detour also reports success for a partial path that stops short of the goal, so the last
    // polygon must be the goal's own.
    if (dtStatusFailed(impl_->query->findPath(startRef, endRef, a, b, &impl_->filter, path, &n, Impl::kMaxPath)) ||
        n == 0 || path[n - 1] != endRef)
        return std::nullopt;
    return impl_->straightLength(a, b, path, n);
}

dtPolyRef NavWorld::Impl::nearest(const Vec3& position, const float* halfExtents, float* out) const {
    if (!query) return 0;
    const float p[3] = {position.x, position.y, position.z};
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(p, halfExtents, &filter, &ref, out))) return 0;
    return ref;
}

float NavWorld::Impl::straightLength(const float* from, const float* to, const dtPolyRef* path, int count) const {
    float corners[kMaxPath * 3];
    int n = 0;
    if (count <= 0 || dtStatusFailed(query->findStraightPath(from, to, path, count, corners, nullptr, nullptr, &n, kMaxPath)))
        return dtVdist(from, to);
    float total = 0.0f;
    const float* last = from;
    // The first corner is the start itself, so it adds about zero.
    for (int i = 0; i < n; ++i) {
        total += dtVdist(last, &corners[i * 3]);
        last = &corners[i * 3];
    }
    return total;
}

}  // namespace engine
