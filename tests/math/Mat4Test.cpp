/*
 * Checks 4x4 transforms by pushing points through them and comparing with positions worked out by
 * hand. It covers building from translation, rotation and scale, then products, inverses and the
 * perspective projection. Inputs that have no valid result must give a fixed fallback matrix and
 * also a log message, which a capture object picks up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mat4.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

void expectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(Mat4, TrsScalesThenRotatesThenMoves) {
    const Mat4 m = Mat4::trs(Vec3{10, 0, 0}, Quat::angleAxis(90, Vec3::up()), Vec3{2, 2, 2});
    // Scale makes the point (2, 0, 0), the quarter turn about up carries +x to -z, giving (0, 0,
    // -2), and the move adds 10 to x.
    expectNear(Vec3{10, 0, -2}, m.transformPoint(Vec3{1, 0, 0}));
    // A direction skips the translation but still takes the scale, so its length becomes 2.
    expectNear(Vec3{0, 0, -2}, m.transformDirection(Vec3{1, 0, 0}));
    // Column-major storage: the translation is the last column.
    EXPECT_EQ(m.data()[12], 10.0f);
    // Arguments are row, then column, so (0, 3) is the same element as data index 3 * 4 + 0 = 12.
    EXPECT_EQ(m(0, 3), 10.0f);
    expectNear(Vec3{3, 0, 0}, Mat4::identity().transformPoint(Vec3{3, 0, 0}), 0.0f);
}

TEST(Mat4, ProductAppliesTheRightHandSideFirst) {
    const Mat4 move = Mat4::trs(Vec3{0, 0, 5}, Quat::identity(), Vec3::one());
    const Mat4 turn = Mat4::trs(Vec3{}, Quat::angleAxis(90, Vec3::up()), Vec3::one());
    // The origin first moves to (0, 0, 5) and is then swung round to +x. In the other order
    // turning the origin does nothing, so only the move shows.
    expectNear(Vec3{5, 0, 0}, (turn * move).transformPoint(Vec3{}));
    expectNear(Vec3{0, 0, 5}, (move * turn).transformPoint(Vec3{}));
}

TEST(Mat4, InverseRoundTrip) {
    const Mat4 m = Mat4::trs(Vec3{1, -2, 3}, Quat::fromEuler(20, 70, -15), Vec3{2, 0.5f, 3});
    const Mat4 inv = inverse(m);
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-5, 0.25f, 9}}) {
        expectNear(p, inv.transformPoint(m.transformPoint(p)));
        expectNear(p, (m * inv).transformPoint(p));
    }
}

TEST(Mat4, SingularInverseWarnsAndGivesZeros) {
    log::Capture capture;
    // Zero scale on y flattens space onto a plane, so the determinant is 0 and no inverse exists.
    const Mat4 flat = Mat4::trs(Vec3{1, 2, 3}, Quat::identity(), Vec3{1, 0, 1});
    EXPECT_EQ(inverse(flat), Mat4{});
    EXPECT_TRUE(capture.contains("singular", log::Level::warning));
}

TEST(Mat4, PerspectiveLooksAlongPlusZ) {
    const float fov = 60.0f;
    const float aspect = 16.0f / 9.0f;
    const Mat4 p = Mat4::perspective(fov, aspect, 0.5f, 100.0f);
    // transformPoint divides by w, so the near plane lands at depth -1 and the far plane at 1.
    EXPECT_NEAR(p.transformPoint(Vec3{0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.transformPoint(Vec3{0, 0, 100.0f}).z, 1.0f, 1e-4f);
    // The frustum's top right edge at 10 m lands on the top right of the screen.
    const float halfHeight = 10.0f * std::tan(fov * 0.5f * mathf::kDeg2Rad);
    const Vec3 corner = p.transformPoint(Vec3{halfHeight * aspect, halfHeight, 10.0f});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Behind the camera ends up with a negative clip w.
    EXPECT_LT((p * Vec4{0, 0, -1, 1}).w, 0.0f);
}

TEST(Mat4, PerspectiveInverseRoundTrip) {
    const Mat4 p = Mat4::perspective(75.0f, 1.5f, 0.3f, 500.0f);
    const Mat4 inv = inverse(p);
    for (const Vec3& point : {Vec3{0, 0, 0.3f}, Vec3{1, -2, 10}, Vec3{-30, 20, 250}}) {
        const Vec3 back = inv.transformPoint(p.transformPoint(point));
        // The divide by w packs distant depths close together, so rounding costs more on the way
        // back. The tolerance grows with depth: 0.002 up to 1, and 0.5 at 250.
        expectNear(point, back, 2e-3f * std::fmax(1.0f, point.z));
    }
    expectNear(Vec3{0, 0, 0.3f}, inv.transformPoint(Vec3{0, 0, -1}));
}

TEST(Mat4, BadPerspectiveLogsAndGivesIdentity) {
    struct Case {
        float fov, aspect, nearPlane, farPlane;
    };
    // One bad argument per case: zero field of view, zero aspect, near plane at 0, near equal to
    // far, and a 180 degree view, whose half angle has no finite tangent.
    const Case cases[] = {{0, 1, 0.1f, 10}, {60, 0, 0.1f, 10}, {60, 1, 0, 10}, {60, 1, 10, 10}, {180, 1, 0.1f, 10}};
    for (const Case& c : cases) {
        log::Capture capture;
        EXPECT_EQ(Mat4::perspective(c.fov, c.aspect, c.nearPlane, c.farPlane), Mat4::identity());
        EXPECT_TRUE(capture.contains("perspective", log::Level::error));
    }
}

}  // namespace
}  // namespace engine
