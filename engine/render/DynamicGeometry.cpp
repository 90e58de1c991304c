#include "engine/render/DynamicGeometry.h"

namespace engine {

void DynamicGeometry::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, color, {0.0f, 0.0f}});
    vertices.push_back({b, color, {1.0f, 0.0f}});
    vertices.push_back({c, color, {1.0f, 1.0f}});
    vertices.push_back({d, color, {0.0f, 1.0f}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace engine
