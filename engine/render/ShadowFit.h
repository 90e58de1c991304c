#pragma once
// Where the sun's depth map lies each frame. Light space: x and y across the sun's rays, z along
// them (away from the sun). The map covers a square in x and y: the part of the camera's view
// nearer than the shadow distance, cut down to the boxes of what casts shadows there, its side
// rounded up to whole metres and its corner to whole texels, so the map's texels stay put on
// the ground while the camera moves (no shimmering edges). In z it runs from the casters
// nearest the sun to the farthest of the view and the casters.

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/render/Bounds.h"

namespace engine {

/// The camera's part of the view that gets shadows.
struct ShadowViewSlice {
    Vec3 eye;                  ///< camera position
    Quat rotation;             ///< camera rotation (looks along +Z)
    float verticalFovDegrees;  ///< field of view
    float aspect;              ///< width over height
    float nearPlane;           ///< metres
    float distance;            ///< metres: the far end of the slice
};

struct ShadowFit {
    Mat4 viewProjection = Mat4::identity();  ///< world to the map's clip space
    Mat4 mapMatrix = Mat4::identity();       ///< world to the map's texture space (x, y, depth in 0..1)
    float texelMetres = 0;                   ///< side of one texel on the ground across the rays
};

/// World to light space for a sun shining along `direction` (unit).
Mat4 lightView(const Vec3& direction);
/// The light-space box of the slice's eight corners.
Bounds sliceBox(const Mat4& light, const ShadowViewSlice& slice);
/// The light-space box around a world box.
Bounds lightBox(const Mat4& light, const Bounds& world);
/// The map for a view slice and the light-space box of the casters that reach it, `resolution`
/// texels a side.
ShadowFit fitShadow(const Mat4& light, const Bounds& slice, const Bounds& casters, int resolution);

}  // namespace engine
