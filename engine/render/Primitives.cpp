/*
 * Builds the four primitive meshes in code and makes scene objects that show them. Each shape
 * function fills a Builder with vertices, adds triangles by index and calls finish(), which
 * uploads the mesh and moves it out. Sphere and capsule are both ring lists given to roundBody().
 * Primitives::mesh() keeps the results in statics, so objects from create() share them. A
 * decorator reaches only objects created after it is set.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

constexpr int kSegments = 24;  ///< around the Y axis
constexpr int kRings = 16;     ///< pole to pole on the sphere

/// Vertices and triangles as they are built.
struct Builder {
    Mesh mesh;

    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.uv.push_back(uv);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    /// A triangle turned so that it is clockwise seen from outside (our front faces).
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh.vertices;
        const auto& n = mesh.normals;
        const Vec3 face = cross(v[b] - v[a], v[c] - v[a]);
        // The cross product is twice the area long, so this drops triangles of almost no area. In
        // the sphere's top row a and a + 1 coincide: the quad's first triangle goes, its second
        // stays.
        if (lengthSquared(face) < 1e-14f) return;  // a sliver at a pole
        // The summed normals point outwards, so a negative dot means the corners run the wrong way
        // round. Callers can therefore pass either order.
        if (dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        // Needs a submesh to exist already, so each shape adds one before its first triangle.
        auto& tris = mesh.submeshes.front();
        tris.insert(tris.end(), {a, b, c});
    }
    // Corners must follow the outline, since a to c is the shared diagonal.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    /// Rows of rings (each kSegments + 1 vertices, the seam doubled) joined by quads.
    void joinRings(std::uint32_t first, int rings) {
        for (int r = 0; r + 1 < rings; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                // With 24 segments a row has 25 vertices: r = 1, s = 2 gives a = 27 and b = 52, so
                // the quad is 27, 28, 53, 52.
                const std::uint32_t a = first + static_cast<std::uint32_t>(r * (kSegments + 1) + s);
                const std::uint32_t b = a + kSegments + 1;
                quad(a, a + 1, b + 1, b);
            }
        }
    }
    std::shared_ptr<Mesh> finish(const char* name) {
        mesh.name = name;
        mesh.upload();
        return std::make_shared<Mesh>(std::move(mesh));
    }
};

Vec3 around(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

/// Rings of a round body: each (polar angle from +Y, height offset of the ring's centre).
std::shared_ptr<Mesh> roundBody(const std::vector<std::pair<float, float>>& rings, float totalHeight, const char* name) {
    Builder b;
    b.mesh.submeshes.emplace_back();
    const float top = totalHeight * 0.5f;
    for (const auto& [polar, offset] : rings) {
        // Inclusive, so the last vertex repeats the first one's place with u = 1 instead of 0;
        // otherwise the texture would run backwards across the last segment.
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * mathf::kPi * static_cast<float>(s) / kSegments;
            const Vec3 n = around(phi, std::sin(polar), std::cos(polar));
            const Vec3 p = n * 0.5f + Vec3{0, offset, 0};
            // v runs from 0 at the bottom to 1 at the top: the capsule's top pole has p.y = 1 and
            // top = 1, giving 2 / 2 = 1.
            b.vertex(p, n, Vec2{static_cast<float>(s) / kSegments, (p.y + top) / totalHeight});
        }
    }
    b.joinRings(0, static_cast<int>(rings.size()));
    return b.finish(name);
}

std::shared_ptr<Mesh> makeSphere() {
    std::vector<std::pair<float, float>> rings;
    for (int r = 0; r <= kRings; ++r) rings.emplace_back(mathf::kPi * static_cast<float>(r) / kRings, 0.0f);
    return roundBody(rings, 1.0f, "Sphere");
}

std::shared_ptr<Mesh> makeCapsule() {
    // Two half spheres half a metre above and below the centre; the band between them is the
    // straight part.
    std::vector<std::pair<float, float>> rings;
    const int half = kRings / 2;
    // Both loops include the equator, at y = 0.5 and then at y = -0.5; joinRings() makes the
    // straight band from that pair.
    for (int r = 0; r <= half; ++r) rings.emplace_back(0.5f * mathf::kPi * static_cast<float>(r) / half, 0.5f);
    for (int r = 0; r <= half; ++r) rings.emplace_back(0.5f * mathf::kPi * (1.0f + static_cast<float>(r) / half), -0.5f);
    return roundBody(rings, 2.0f, "Capsule");
}

std::shared_ptr<Mesh> makeCylinder() {
    Builder b;
    b.mesh.submeshes.emplace_back();
    for (float y : {1.0f, -1.0f}) {
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * mathf::kPi * static_cast<float>(s) / kSegments;
            b.vertex(around(phi, 0.5f, y), around(phi, 1.0f, 0.0f), Vec2{static_cast<float>(s) / kSegments, (y + 1.0f) * 0.5f});
        }
    }
    b.joinRings(0, 2);
    // The caps need their own vertices: their normals point along Y, the side's outwards, and
    // sharing them would shade the rim as if rounded. y is both the height and the normal's sign.
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n{0, y, 0};
        const std::uint32_t centre = b.vertex(Vec3{0, y, 0}, n, Vec2{0.5f, 0.5f});
        for (int s = 0; s < kSegments; ++s) {
            const float p0 = 2.0f * mathf::kPi * static_cast<float>(s) / kSegments;
            const float p1 = 2.0f * mathf::kPi * static_cast<float>(s + 1) / kSegments;
            const std::uint32_t a = b.vertex(around(p0, 0.5f, y), n, Vec2{0.5f + 0.5f * std::cos(p0), 0.5f + 0.5f * std::sin(p0)});
            const std::uint32_t c = b.vertex(around(p1, 0.5f, y), n, Vec2{0.5f + 0.5f * std::cos(p1), 0.5f + 0.5f * std::sin(p1)});
            b.triangle(centre, a, c);
        }
    }
    return b.finish("Cylinder");
}

std::shared_ptr<Mesh> makeCube() {
    Builder b;
    b.mesh.submeshes.emplace_back();
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * side;
            // For axis 0 and side 1, u lies along Y and v along Z, so the first corner is (0.5,
            // -0.5, -0.5). Side -1 keeps u and v, which reverses the winding; triangle() corrects
            // it.
            const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
            const Vec3 c = n * 0.5f;
            const std::uint32_t a = b.vertex(c - u - v, n, Vec2{0, 0});
            b.vertex(c + u - v, n, Vec2{1, 0});
            b.vertex(c + u + v, n, Vec2{1, 1});
            b.vertex(c - u + v, n, Vec2{0, 1});
            b.quad(a, a + 1, a + 2, a + 3);
        }
    }
    return b.finish("Cube");
}

Primitives::Decorator& decorator() {
    static Primitives::Decorator d;  ///< set by the physics module
    return d;
}

const char* nameOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
    }
    // Reached only by a value outside the enumerators; mesh() falls back to the cube too.
    return "Cube";
}

}  // namespace

std::shared_ptr<Mesh> Primitives::mesh(PrimitiveType type) {
    // The first call builds and uploads all four, whichever type is asked for.
    static const std::shared_ptr<Mesh> sphere = makeSphere();
    static const std::shared_ptr<Mesh> capsule = makeCapsule();
    static const std::shared_ptr<Mesh> cylinder = makeCylinder();
    static const std::shared_ptr<Mesh> cube = makeCube();
    switch (type) {
        case PrimitiveType::Sphere: return sphere;
        case PrimitiveType::Capsule: return capsule;
        case PrimitiveType::Cylinder: return cylinder;
        case PrimitiveType::Cube: return cube;
    }
    return cube;
}

std::shared_ptr<Material> Primitives::defaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->shader = "Lit";
        m->setSource("Primitives default material");
        m->loaded();
        return m;
    }();
    return material;
}

SceneObject& Primitives::create(PrimitiveType type, Transform* parent) {
    SceneObject& object = Runtime::current().createObject(nameOf(type), parent);
    object.addComponent<MeshFilter>().setSharedMesh(mesh(type));
    object.addComponent<MeshRenderer>().setMaterial(defaultMaterial());
    // Comes after both components so the decorator finds them in place; calling an empty function
    // would throw, hence the test.
    if (const Decorator& d = decorator()) d(object, type);
    return object;
}

void Primitives::setDecorator(Decorator d) { decorator() = std::move(d); }

}  // namespace engine
