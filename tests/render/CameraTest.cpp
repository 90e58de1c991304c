// Camera conversions between screen pixels and the world (no GL needed).

#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace rendertest {
namespace {

using engine::Vec2;
using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct CameraPose {
    const char* name;  ///< for the test name
    Vec3 position;     ///< world
    Vec3 euler;        ///< degrees
    float fov;         ///< vertical degrees

    friend void PrintTo(const CameraPose& p, std::ostream* os) { *os << p.name; }
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraPose> {
protected:
    void SetUp() override { engine::Screen::setSize(1280, 720); }
    engine::Runtime runtime;
};

TEST_P(CameraRoundTrip, ScreenPointsComeBackFromTheWorldAndTheProjectionAgrees) {
    const CameraPose pose = GetParam();
    engine::Camera& camera = addCamera(runtime, pose.position);
    camera.transform().setEulerAngles(pose.euler);
    camera.fieldOfView = pose.fov;
    const engine::Mat4 viewProjection = camera.projection() * camera.view();

    for (const Vec3& screen : {Vec3{640, 360, 5}, Vec3{0, 0, 1}, Vec3{1280, 720, 50}, Vec3{100, 650, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "pixel " << screen.x << ", " << screen.y << " at depth " << screen.z);
        const Vec3 world = camera.screenToWorldPoint(screen);
        expectNear(camera.worldToScreenPoint(world), screen, 2e-3f * (1.0f + screen.z));

        // The ray through the pixel starts on the near plane and passes through the point.
        const engine::Ray ray = camera.screenPointToRay(Vec2{screen.x, screen.y});
        const Vec3 local = engine::inverse(camera.transform().rotation()) * (ray.origin - camera.transform().position());
        EXPECT_NEAR(local.z, camera.nearClipPlane, 1e-4f);
        const Vec3 toPoint = engine::normalized(world - ray.origin);
        expectNear(ray.direction, toPoint, 1e-3f);

        // What the GPU is handed puts the point on the same pixel.
        const engine::Vec4 clip = viewProjection * engine::toVec4(world, 1.0f);
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 1280.0f, screen.x, 0.05f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 720.0f, screen.y, 0.05f);
    }
    // Behind the camera reads as a depth below zero.
    EXPECT_LT(camera.worldToScreenPoint(camera.transform().position() - camera.transform().forward()).z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(CameraPose{"atTheOrigin", {0, 0, 0}, {0, 0, 0}, 60},
                                           CameraPose{"turnedAndTilted", {3, 2, -7}, {20, 135, 0}, 45},
                                           CameraPose{"lookingSteeplyDownAndRolled", {-1, 10, 4}, {80, 300, 15}, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
