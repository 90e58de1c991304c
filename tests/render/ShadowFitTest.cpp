// Where the sun's depth map lies: over the casters in the view's shadowed part, on a texel grid
// fixed to the world.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/ShadowFit.h"

namespace {

using engine::Bounds;
using engine::Vec3;

constexpr int kResolution = 1024;

engine::ShadowViewSlice sliceAt(const Vec3& eye) {
    return {eye, engine::Quat::fromEuler(Vec3{20, 0, 0}), 60.0f, 16.0f / 9.0f, 0.3f, 30.0f};
}

TEST(ShadowFit, CastersInTheViewFallInsideTheMapAndItsTexelsStayPutAsTheCameraMoves) {
    const engine::Mat4 light = engine::lightView(normalized(Vec3{1, -2, 0.5f}));
    const Bounds floor{Vec3{-100, -0.1f, -100}, Vec3{100, 0, 100}};  // wider than the view: the view cuts it
    const Bounds casters = engine::lightBox(light, floor);

    const engine::ShadowFit first = engine::fitShadow(light, engine::sliceBox(light, sliceAt(Vec3{0, 2, 0})), casters, kResolution);
    for (const Vec3& p : {Vec3{0, 0, 5}, Vec3{-4, 0, 12}, Vec3{6, 0, 25}}) {
        const Vec3 at = first.mapMatrix.transformPoint(p);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 1.0f);
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, 1.0f);
        EXPECT_GT(at.z, 0.0f) << "the floor lies within the map's depth";
        EXPECT_LT(at.z, 1.0f);
    }
    EXPECT_GT(first.texelMetres, 0.0f);
    EXPECT_LT(first.texelMetres, 0.1f) << "a texel a few centimetres wide on the ground";

    // Moved sideways and forwards by odd amounts, the view's part is as big, so the map is: a
    // world point then moves across it by whole texels, and edges do not crawl.
    for (const Vec3& eye : {Vec3{0.37f, 2, 0}, Vec3{1.234f, 2, 3.71f}, Vec3{-5.5f, 2, 0.05f}}) {
        const engine::ShadowFit moved = engine::fitShadow(light, engine::sliceBox(light, sliceAt(eye)), casters, kResolution);
        EXPECT_FLOAT_EQ(moved.texelMetres, first.texelMetres);
        const Vec3 a = first.mapMatrix.transformPoint(Vec3{3, 0, 10});
        const Vec3 b = moved.mapMatrix.transformPoint(Vec3{3, 0, 10});
        for (float texels : {(b.x - a.x) * kResolution, (b.y - a.y) * kResolution}) {
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << "moved by " << texels << " texels from " << eye.x << ", " << eye.z;
        }
    }
}

}  // namespace
