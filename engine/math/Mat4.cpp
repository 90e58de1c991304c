/*
 * Builds, multiplies and inverts 4x4 matrices, leaving the product, inverse and projection to GLM.
 * Both sides store columns first, so converting is a straight copy of sixteen floats with no
 * transpose. Input that cannot give a usable result is logged and answered with a fixed matrix
 * instead of an exception.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

glm::mat4 toGlm(const Mat4& m) { return glm::make_mat4(m.data()); }
Mat4 fromGlm(const glm::mat4& m) { return Mat4::fromColumnMajor(glm::value_ptr(m)); }

}  // namespace

Mat4 Mat4::fromColumnMajor(const float* values) {
    Mat4 m;
    // values must point to at least 16 floats; sizeof covers the whole member array.
    std::memcpy(m.m_, values, sizeof m.m_);
    return m;
}

Mat4 Mat4::trs(const Vec3& pos, const Quat& rot, const Vec3& scale) {
    // Columns are the rotated, scaled axes; written out rather than multiplied for speed.
    const Vec3 x = rot * Vec3{scale.x, 0.0f, 0.0f};
    const Vec3 y = rot * Vec3{0.0f, scale.y, 0.0f};
    const Vec3 z = rot * Vec3{0.0f, 0.0f, scale.z};
    // The fourth entries are 0 for the axes and 1 for the position, so points (w = 1) are moved
    // and directions (w = 0) are not.
    const float values[16] = {x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, pos.x, pos.y, pos.z, 1.0f};
    return fromColumnMajor(values);
}

Mat4 Mat4::perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    // The comparisons are negated so that NaN fails them too. nearPlane needs no finite check
    // because it must be below a finite farPlane.
    if (!(verticalFovDegrees > 0.0f && verticalFovDegrees < 180.0f) || !(aspect > 0.0f) || !std::isfinite(aspect) ||
        !(nearPlane > 0.0f) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) {
        log::error("Mat4 perspective: bad camera settings (fov " + std::to_string(verticalFovDegrees) + ", aspect " +
                   std::to_string(aspect) + ", near " + std::to_string(nearPlane) + ", far " + std::to_string(farPlane) +
                   "); using identity");
        return identity();
    }
    // The LH_NO variant fixes handedness and depth range whatever GLM's configuration macros say.
    return fromGlm(glm::perspectiveLH_NO(glm::radians(verticalFovDegrees), aspect, nearPlane, farPlane));
}

Mat4 operator*(const Mat4& a, const Mat4& b) { return fromGlm(toGlm(a) * toGlm(b)); }

Mat4 inverse(const Mat4& m) {
    const glm::mat4 g = toGlm(m);
    const float det = glm::determinant(g);
    // Only an exact zero or a non-finite determinant is refused: a uniform scale of 0.001 has
    // determinant 1e-9 and is still inverted.
    if (det == 0.0f || !std::isfinite(det)) {
        log::warning("Mat4 inverse: the matrix is singular (a zero scale?); using zeros");
        return Mat4{};
    }
    return fromGlm(glm::inverse(g));
}

}  // namespace engine
