/*
 * Appends vertices and indices to CPU-side vectors whose storage grows by doubling, so new pieces
 * land after what is already held.
 */
#include "engine/render/DynamicGeometry.h"

#include <algorithm>

namespace engine {

namespace {
template <typename T>
void growFor(std::vector<T>& v, std::size_t more) {
    const std::size_t needed = v.size() + more;
    // reserve may allocate exactly what it is asked for, hence the explicit doubling: 100 held,
    // capacity 100 and 6 more gives 200, not 106.
    if (needed > v.capacity()) v.reserve(std::max(needed, v.capacity() * 2));
}
}  // namespace

void DynamicGeometry::reserveMore(std::size_t vertexCount, std::size_t indexCount) {
    growFor(vertices, vertexCount);
    growFor(indices, indexCount);
}

std::uint32_t* DynamicGeometry::appendIndices(std::size_t count) {
    growFor(indices, count);
    const std::size_t at = indices.size();
    indices.resize(at + count);
    return indices.data() + at;
}

void DynamicGeometry::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    // Taken before the pushes: with 8 vertices held, the two triangles are 8, 9, 10 and 8, 10, 11.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, color, {0.0f, 0.0f}});
    vertices.push_back({b, color, {1.0f, 0.0f}});
    vertices.push_back({c, color, {1.0f, 1.0f}});
    vertices.push_back({d, color, {0.0f, 1.0f}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace engine
