/*
 * Converts between pixels and the world through viewDirection(), whose result has z = 1 so that
 * multiplying by a depth gives a camera-space point; worldToScreenPoint() does the same sums
 * backwards. The conversions and view() use the transform's pose, while the drawn variants prefer
 * the runtime's drawn poses, so the two can differ within a frame. The component hooks add and
 * remove the camera at the current render system.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace engine {

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// Pixels map to −1..1 across the screen. At 60 degrees on 1280 by 720, the centre gives (0, 0, 1)
// and pixel (1280, 720) about (1.026, 0.577, 1).
Vec3 Camera::viewDirection(const Vec2& pixel) const {
    const float halfHeight = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
    const float x = 2.0f * pixel.x / static_cast<float>(Screen::width()) - 1.0f;
    const float y = 2.0f * pixel.y / static_cast<float>(Screen::height()) - 1.0f;
    return {x * halfHeight * aspect(), y * halfHeight, 1.0f};
}

Ray Camera::screenPointToRay(const Vec2& pixel) const {
    const Vec3 d = viewDirection(pixel);
    const Quat r = transform().rotation();
    // The origin uses d before normalizing: with z = 1, scaling by the near distance lands on the
    // near plane.
    return Ray{transform().position() + r * (d * nearClipPlane), normalized(r * d)};
}

Vec3 Camera::screenToWorldPoint(const Vec3& p) const {
    const Vec3 d = viewDirection(Vec2{p.x, p.y});
    // p.z is depth along the camera's forward axis, not distance along the ray.
    return transform().position() + transform().rotation() * (d * p.z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = inverse(transform().rotation()) * (world - transform().position());
    // A point in the camera's own plane has no projection, so zeros are returned instead of
    // dividing by zero. Behind the camera v.z is negative and x and y come out mirrored, so
    // callers should check z first.
    if (v.z == 0.0f) return {0, 0, 0};
    const float halfHeight = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
    const float x = v.x / (v.z * halfHeight * aspect());
    const float y = v.y / (v.z * halfHeight);
    return {(x + 1.0f) * 0.5f * static_cast<float>(Screen::width()), (y + 1.0f) * 0.5f * static_cast<float>(Screen::height()), v.z};
}

Mat4 Camera::projection() const { return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

void Camera::enabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->addCamera(*this);
}

void Camera::disabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeCamera(*this);
}

void Camera::destroying() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeCamera(*this);
}

// The scale is fixed at 1, so a scaled transform does not distort the view.
Mat4 Camera::view() const { return inverse(Mat4::trs(transform().position(), transform().rotation(), Vec3{1, 1, 1})); }

Vec3 Camera::drawnPosition() const {
    const Runtime* runtime = Runtime::currentOrNull();
    return runtime ? runtime->drawnPoses().position(transform()) : transform().position();
}

Quat Camera::drawnRotation() const {
    const Runtime* runtime = Runtime::currentOrNull();
    return runtime ? runtime->drawnPoses().rotation(transform()) : transform().rotation();
}

Mat4 Camera::drawnView() const {
    const Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return view();
    const DrawnPoses& poses = runtime->drawnPoses();
    const DrawnPoses::Correction* c = poses.correction(transform());
    // Without a correction the drawn pose is the simulated one.
    if (!c) return view();
    return inverse(Mat4::trs(c->apply(transform().position()), c->turn * transform().rotation(), Vec3{1, 1, 1}));
}

}  // namespace engine
