#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr float kSamePlace = 1e-4f;  // metres: the head is not drawn apart from a point this close
constexpr float kNoDirection = 1e-5f;  // a cross product shorter than this has no direction: the camera's up is taken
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
    const std::size_t laid = points_.size();
    if (laid == 0) return;
    const Vec3 here = transform().position();
    const bool withHead = emitting && distanceSquared(points_.back().position, here) > kSamePlace * kSamePlace;
    const std::size_t n = laid + (withHead ? 1 : 0);
    if (n < 2) return;
    // Read into locals once: the vertices written below could, for all the compiler knows,
    // overwrite the trail's own fields and so make it read them again for every point.
    const Point* const points = points_.data();
    const Color tint = color;
    const auto position = [points, laid, here](std::size_t i) { return i < laid ? points[i].position : here; };

    const Vec3 eye = camera.transform().position();
    // Divisions taken out of the loop: the fade and the place along the ribbon are products.
    const float perLife = 1.0f / std::max(time, 1e-6f);
    const float perSpan = 1.0f / static_cast<float>(n - 1);
    const float halfWidth = width * 0.5f;
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    out.reserveMore(n * 2, 0);
    // A block of points at a time: first every point's direction across the ribbon, then the
    // vertices. Apart, the square roots of a block do not wait on one another, where in one
    // loop each point's would wait for the point before to be written.
    constexpr std::size_t kBlock = 32;
    float acrossX[kBlock], acrossY[kBlock], acrossZ[kBlock], perLength[kBlock];  // per point of the block
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = start + j;
            // Along the ribbon from the point before to the one after; across it and square to
            // the view, so the strip faces the camera.
            const Vec3 side = cross(position(std::min(i + 1, n - 1)) - position(i == 0 ? 0 : i - 1), eye - position(i));
            acrossX[j] = side.x;
            acrossY[j] = side.y;
            acrossZ[j] = side.z;
            perLength[j] = lengthSquared(side);
        }
        for (std::size_t j = 0; j < count; ++j) {
            perLength[j] = perLength[j] < kNoDirection * kNoDirection ? 0.0f : 1.0f / std::sqrt(perLength[j]);
        }
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = start + j;
            const Vec3 p = position(i);
            const Vec3 side = perLength[j] == 0.0f ? camera.transform().up()
                                                   : Vec3{acrossX[j], acrossY[j], acrossZ[j]} * perLength[j];
            const float age = points[std::min(i, laid - 1)].age;
            const float fresh = 1.0f - mathf::clamp01(age * perLife);  // 1 new, 0 at the end of its life
            const float towardsHead = i + 1 < n ? static_cast<float>(i) * perSpan : 1.0f;  // 0 at the tail, 1 at the head
            Color c = tint;
            c.a *= fresh * towardsHead;
            const Vec3 half = side * (halfWidth * fresh);
            out.vertices.push_back({p - half, c, {towardsHead, 0.0f}});
            out.vertices.push_back({p + half, c, {towardsHead, 1.0f}});
        }
    }
    std::uint32_t* index = out.appendIndices((n - 1) * 6);
    for (std::uint32_t i = 0; i + 1 < n; ++i, index += 6) {
        const std::uint32_t at = first + 2 * i;
        index[0] = at;
        index[1] = at + 2;
        index[2] = at + 3;
        index[3] = at;
        index[4] = at + 3;
        index[5] = at + 1;
    }
}

}  // namespace engine
