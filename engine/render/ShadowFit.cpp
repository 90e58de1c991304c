#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kSideStep = 1.0f;    ///< metres the map's side is rounded up to
constexpr float kDepthMargin = 0.5f; ///< metres kept before the nearest and after the farthest
constexpr float kDepthStep = 1.0f;   ///< metres the map's near and far ends are rounded out to

/// An orthographic projection of the light-space box: x, y to ±1, z from -1 (min) to +1 (max).
Mat4 ortho(const Vec3& min, const Vec3& max) {
    Mat4 m;
    m(0, 0) = 2.0f / (max.x - min.x);
    m(1, 1) = 2.0f / (max.y - min.y);
    m(2, 2) = 2.0f / (max.z - min.z);
    m(0, 3) = -(max.x + min.x) / (max.x - min.x);
    m(1, 3) = -(max.y + min.y) / (max.y - min.y);
    m(2, 3) = -(max.z + min.z) / (max.z - min.z);
    m(3, 3) = 1.0f;
    return m;
}

}  // namespace

Mat4 lightView(const Vec3& direction) { return inverse(Mat4::trs(Vec3{}, Quat::lookRotation(direction), Vec3{1, 1, 1})); }

Bounds sliceBox(const Mat4& light, const ShadowViewSlice& slice) {
    const float tanY = std::tan(slice.verticalFovDegrees * 0.5f * 3.14159265f / 180.0f);
    const float tanX = tanY * slice.aspect;
    const Vec3 right = slice.rotation.right();
    const Vec3 up = slice.rotation.up();
    const Vec3 forward = slice.rotation.forward();
    Bounds box;
    bool first = true;
    for (float z : {slice.nearPlane, std::max(slice.distance, slice.nearPlane)}) {
        for (int corner = 0; corner < 4; ++corner) {
            const float x = (corner & 1 ? tanX : -tanX) * z;
            const float y = (corner & 2 ? tanY : -tanY) * z;
            const Vec3 p = light.transformPoint(slice.eye + right * x + up * y + forward * z);
            if (first) box = Bounds{p, p};
            box.encapsulate(p);
            first = false;
        }
    }
    return box;
}

Bounds lightBox(const Mat4& light, const Bounds& world) { return world.transformed(light); }

ShadowFit fitShadow(const Mat4& light, const Bounds& slice, const Bounds& casters, int resolution) {
    const float res = static_cast<float>(std::max(resolution, 1));
    // Across the rays: the view's part that something can shadow.
    const float x0 = std::max(slice.min.x, casters.min.x);
    const float x1 = std::min(slice.max.x, casters.max.x);
    const float y0 = std::max(slice.min.y, casters.min.y);
    const float y1 = std::min(slice.max.y, casters.max.y);
    float side = std::max({x1 - x0, y1 - y0, kSideStep});
    side = std::ceil(side / kSideStep) * kSideStep;
    const float texel = side / res;
    const float cx = std::floor(((x0 + x1) * 0.5f - side * 0.5f) / texel) * texel;
    const float cy = std::floor(((y0 + y1) * 0.5f - side * 0.5f) / texel) * texel;
    // Its ends rounded out to whole steps, like its side, so that a camera moving a little keeps
    // the same map (and a map with nothing moved in it need not be drawn again).
    const float near = std::floor((casters.min.z - kDepthMargin) / kDepthStep) * kDepthStep;
    const float far = std::ceil((std::max(slice.max.z, casters.max.z) + kDepthMargin) / kDepthStep) * kDepthStep;
    const Vec3 min{cx, cy, near};
    const Vec3 max{cx + side, cy + side, far};

    ShadowFit fit;
    fit.viewProjection = ortho(min, max) * light;
    Mat4 toTexture = Mat4::identity();
    for (int axis = 0; axis < 3; ++axis) {
        toTexture(axis, axis) = 0.5f;
        toTexture(axis, 3) = 0.5f;
    }
    fit.mapMatrix = toTexture * fit.viewProjection;
    fit.texelMetres = texel;
    return fit;
}

}  // namespace engine
