#pragma once
// Geometry made on the CPU every frame (particles, trails), handed to the device as it is.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Texture.h"

namespace engine {

struct DynamicVertex {
    Vec3 position;  ///< world space
    Color color;    ///< multiplied with the texture
    Vec2 uv;        ///< texture coordinates
};

struct DynamicGeometry {
    enum class Blend { alpha, additive };
    std::vector<DynamicVertex> vertices;    ///< world space
    std::vector<std::uint32_t> indices;     ///< triangles
    std::shared_ptr<Texture> texture;       ///< null: white
    Blend blend = Blend::alpha;             ///< how it mixes with what is behind

    void clear() {
        vertices.clear();
        indices.clear();
    }
    /// Makes room for `vertexCount` more vertices and `indexCount` more indices, growing the
    /// storage at least twofold when it must grow, so a frame that appends many small pieces
    /// copies what it holds only a few times (an exact reserve each time would copy it all for
    /// every piece).
    void reserveMore(std::size_t vertexCount, std::size_t indexCount);
    /// Grows the indices by `count` (storage growing as above) and returns the first new one, to
    /// be written in place; the pointer holds until the indices change again.
    std::uint32_t* appendIndices(std::size_t count);
    /// Appends a quad from four corners (counter-clockwise seen from the front).
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
};

}  // namespace engine
