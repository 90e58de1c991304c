#pragma once
// Shared vector operations.

#include "engine/math/Vec3.h"

namespace Orbin::Code::Extensions::ExtentionMethods {

/// Where the projection of `value` on the line through `a` and `b` falls, as a fraction of the
/// way from `a` (0) to `b` (1); not clamped. Coinciding `a` and `b` give a non-finite result.
inline float InverseLerp(const engine::Vec3& value, const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 ab = b - a;
    return engine::dot(value - a, ab) / engine::dot(ab, ab);
}

}  // namespace Orbin::Code::Extensions::ExtentionMethods
