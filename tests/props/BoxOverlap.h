#pragma once
// How deep two oriented boxes sink into each other: the least push, over the fifteen separating
// axes of a box pair (three face normals each, nine edge crossings), that would part them. Zero
// when some axis separates them.

#include <algorithm>
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace propstest {

/// A box in the world: centre, rotation and half edge lengths.
struct OrientedBox {
    engine::Vec3 centre;
    engine::Quat rotation;
    engine::Vec3 half;
};

/// Metres the boxes overlap along the axis that parts them most cheaply (0: apart or touching).
inline float penetration(const OrientedBox& a, const OrientedBox& b) {
    const engine::Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    engine::Vec3 axesA[3], axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i] = a.rotation * unit[i];
        axesB[i] = b.rotation * unit[i];
    }
    const float halfA[3] = {a.half.x, a.half.y, a.half.z};
    const float halfB[3] = {b.half.x, b.half.y, b.half.z};
    const engine::Vec3 between = b.centre - a.centre;
    float least = 1e30f;
    auto test = [&](const engine::Vec3& axis) {
        const float len = engine::length(axis);
        if (len < 1e-4f) return;  // parallel edges: their face axes already cover it
        const engine::Vec3 n = axis * (1.0f / len);
        float reach = 0.0f;
        for (int i = 0; i < 3; ++i) {
            reach += halfA[i] * std::fabs(engine::dot(axesA[i], n)) + halfB[i] * std::fabs(engine::dot(axesB[i], n));
        }
        least = std::min(least, reach - std::fabs(engine::dot(between, n)));
    };
    for (int i = 0; i < 3; ++i) {
        test(axesA[i]);
        test(axesB[i]);
        for (int j = 0; j < 3; ++j) test(engine::cross(axesA[i], axesB[j]));
    }
    return std::max(least, 0.0f);
}

}  // namespace propstest
