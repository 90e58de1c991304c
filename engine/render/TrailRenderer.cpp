#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr float kSamePlace = 1e-4f;  // metres: the head is not drawn apart from a point this close
}  // namespace

void TrailRenderer::describe(Fields<TrailRenderer>& f) {
    f.inherit<Renderer>();
    f.add("time", &TrailRenderer::time);
    f.add("width", &TrailRenderer::width);
    f.add("color", &TrailRenderer::color);
    f.add("minVertexDistance", &TrailRenderer::minVertexDistance);
    f.add("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::update() {
    Renderer::update();
    const float dt = Time::current().deltaTime();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point& p) { return p.age >= time; });
    if (!emitting) return;
    const Vec3 here = transform().position();
    if (points_.empty() || distance(points_.back().position, here) >= minVertexDistance) points_.push_back({here, 0.0f});
}

Bounds TrailRenderer::worldBounds() const {
    const Vec3 here = transform().position();
    Bounds b{here, here};
    if (points_.empty()) return b;
    const float h = width * 0.5f;
    for (const Point& p : points_) {
        b.encapsulate(p.position - Vec3{h, h, h});
        b.encapsulate(p.position + Vec3{h, h, h});
    }
    return b;
}

void TrailRenderer::buildGeometry(const Camera& camera, DynamicGeometry& out) const {
    out.texture = nullptr;
    out.blend = DynamicGeometry::Blend::alpha;

    // The ribbon runs through the points, oldest first, and on to where the object is now
    // while it is still laying the trail. That head is as old as the newest point, so a trail
    // whose object has stopped fades all the way to its end.
    const Vec3 here = transform().position();
    const bool withHead = emitting && !points_.empty() && distance(points_.back().position, here) > kSamePlace;
    const std::size_t n = points_.size() + (withHead ? 1 : 0);
    if (n < 2) return;
    const auto position = [&](std::size_t i) { return i < points_.size() ? points_[i].position : here; };
    const auto age = [&](std::size_t i) { return points_[std::min(i, points_.size() - 1)].age; };

    const Vec3 eye = camera.transform().position();
    const Vec3 cameraUp = camera.transform().up();
    const float life = std::max(time, 1e-6f);
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.reserve(out.vertices.size() + n * 2);
    out.indices.reserve(out.indices.size() + (n - 1) * 6);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = position(i);
        const Vec3 along = position(std::min(i + 1, n - 1)) - position(i == 0 ? 0 : i - 1);
        // Across the ribbon and square to the view, so the strip faces the camera.
        Vec3 side = normalized(cross(along, eye - p));
        if (side == Vec3{}) side = cameraUp;
        const float fresh = 1.0f - mathf::clamp01(age(i) / life);  // 1 new, 0 at the end of its life
        const float towardsHead = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 at the tail
        Color c = color;
        c.a *= fresh * towardsHead;
        const Vec3 half = side * (width * fresh * 0.5f);
        out.vertices.push_back({p - half, c, {towardsHead, 0.0f}});
        out.vertices.push_back({p + half, c, {towardsHead, 1.0f}});
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t v = first + 2 * i;
        out.indices.insert(out.indices.end(), {v, v + 2, v + 3, v, v + 3, v + 1});
    }
}

}  // namespace engine
