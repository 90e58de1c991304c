#pragma once
// A 4x4 matrix for transforms and cameras, stored column-major (data() can go straight to
// OpenGL). Points are columns: m * p, and (a * b) applies b first, then a.

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

class Mat4 {
public:
    /// All zeros.
    constexpr Mat4() : m_{} {}

    static constexpr Mat4 identity() {
        Mat4 m;
        m.m_[0] = m.m_[5] = m.m_[10] = m.m_[15] = 1.0f;
        return m;
    }
    /// From 16 values in column-major order.
    static Mat4 fromColumnMajor(const float* values);
    /// Scales, then rotates, then moves to pos.
    static Mat4 trs(const Vec3& pos, const Quat& rot, const Vec3& scale);
    /// Projection for a camera looking along +Z (our left-handed view): clip z runs from -1 at
    /// near to +1 at far, as OpenGL expects. Bad arguments (fov outside 0..180, aspect <= 0,
    /// near <= 0 or far <= near) log an error and give identity.
    static Mat4 perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

    constexpr float operator()(int row, int column) const { return m_[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m_[column * 4 + row]; }
    constexpr Vec4 column(int index) const {
        return {m_[index * 4], m_[index * 4 + 1], m_[index * 4 + 2], m_[index * 4 + 3]};
    }
    const float* data() const { return m_; }

    /// p as a point (w = 1), divided by the resulting w unless that is 0.
    Vec3 transformPoint(const Vec3& p) const {
        const Vec4 r = *this * toVec4(p, 1.0f);
        return r.w != 0.0f && r.w != 1.0f ? Vec3{r.x / r.w, r.y / r.w, r.z / r.w} : toVec3(r);
    }
    /// d as a direction (w = 0): rotation and scale only.
    Vec3 transformDirection(const Vec3& d) const { return toVec3(*this * toVec4(d, 0.0f)); }

    friend constexpr Vec4 operator*(const Mat4& m, const Vec4& v) {
        return m.column(0) * v.x + m.column(1) * v.y + m.column(2) * v.z + m.column(3) * v.w;
    }
    friend constexpr bool operator==(const Mat4& a, const Mat4& b) {
        for (int i = 0; i < 16; ++i) {
            if (a.m_[i] != b.m_[i]) return false;
        }
        return true;
    }
    friend constexpr bool operator!=(const Mat4& a, const Mat4& b) { return !(a == b); }

private:
    float m_[16];  ///< column-major: element (row, column) at column * 4 + row
};

/// a * b applies b first, then a.
Mat4 operator*(const Mat4& a, const Mat4& b);
/// The inverse; a singular (or non-finite) matrix logs a warning and gives all zeros.
Mat4 inverse(const Mat4& m);

}  // namespace engine
