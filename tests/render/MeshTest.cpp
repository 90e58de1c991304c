// Meshes, materials, bounds and the built-in shapes, as content gives them and as code makes them.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTypes.h"

namespace rendertest {
namespace {

using engine::Vec3;

// Compares component by component with an absolute tolerance. The checks are non-fatal, so a
// failing vector reports each component that is off and the calling test runs on.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct Shape {
    const char* name;      ///< for the test name
    engine::PrimitiveType type;
    // The bounds are expected to run from -halfSize to +halfSize, so each shape has to be centred
    // on its origin.
    Vec3 halfSize;         ///< the collider's proportions
    // Zero shrinks the segment to the origin, as for the sphere and the cube.
    float coreHalfLength;  ///< half the length of the Y-axis segment the surface is built round

    // GoogleTest finds this through argument-dependent lookup and prints the name for a failing
    // parameter instead of its raw bytes.
    friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
};

class PrimitiveShape : public ::testing::TestWithParam<Shape> {};

TEST_P(PrimitiveShape, HasTheColliderSizeAndEveryTriangleFacesOutwards) {
    const Shape shape = GetParam();
    const auto mesh = engine::Primitives::mesh(shape.type);
    ASSERT_TRUE(mesh);
    // Compares the pointers, not the contents: a second request must return the very same object.
    // That is why tests that edit a primitive take a copy() first.
    EXPECT_EQ(mesh, engine::Primitives::mesh(shape.type)) << "made once, shared";
    expectNear(mesh->bounds().min, shape.halfSize * -1.0f, 1e-3f);
    expectNear(mesh->bounds().max, shape.halfSize, 1e-3f);
    // These are fatal because the loops below index the normals by vertex number.
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->subMeshCount(), 1);
    const auto& tris = mesh->triangles(0);
    ASSERT_EQ(tris.size() % 3, 0u);
    ASSERT_GT(tris.size(), 0u);
    // Normals point away from the shape's core (a point, or a segment of the Y axis).
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vec3 v = mesh->vertices[i];
        // The nearest point of the core segment at the vertex's height. For the capsule (0.5) a
        // vertex at y = 0.9 is measured from y = 0.5, giving an offset that slants upwards, while
        // one at y = 0.2 is measured from its own height, giving a purely sideways offset.
        const Vec3 core{0, std::clamp(v.y, -shape.coreHalfLength, shape.coreHalfLength), 0};
        ASSERT_NEAR(engine::length(mesh->normals[i]), 1.0f, 1e-4f);
        ASSERT_GT(engine::dot(mesh->normals[i], v - core), 0.0f) << "vertex " << i << " has an inward normal";
    }
    // Clockwise seen from outside is our front face: the winding agrees with the normals.
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const Vec3 a = mesh->vertices[tris[t]], b = mesh->vertices[tris[t + 1]], c = mesh->vertices[tris[t + 2]];
        const Vec3 n = mesh->normals[tris[t]] + mesh->normals[tris[t + 1]] + mesh->normals[tris[t + 2]];
        // The cross product points to the side from which a, b, c run clockwise in these
        // left-handed axes. Only the sign against the summed normals counts, so the sum needs no
        // normalizing. The comparison is strict, so a triangle without area, whose cross product
        // is zero, fails as well.
        ASSERT_GT(engine::dot(engine::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
}

// The cylinder's core stops at 0.999, just short of its half height of 1. A vertex at y = 1 with a
// normal straight up then has an offset of 0.001 along that normal, which passes; with a core of 1
// the offset would be 0 and the strict check would fail.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShape,
                         ::testing::Values(Shape{"Sphere", engine::PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, 0.0f},
                                           Shape{"Capsule", engine::PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, 0.5f},
                                           Shape{"Cylinder", engine::PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, 0.999f},
                                           Shape{"Cube", engine::PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bounds, TransformedBoxHoldsEveryCornerOfTheTurnedBox) {
    const engine::Bounds box{{-1, -2, -3}, {1, 2, 3}};
    const engine::Mat4 m = engine::Mat4::trs(Vec3{10, 0, 0}, engine::Quat::fromEuler(0, 90, 0), Vec3{2, 1, 1});
    // Scale comes first, then rotation, then translation: half sizes (1, 2, 3) become (2, 2, 3),
    // the yaw makes them (3, 2, 2), and the shift by 10 puts x between 7 and 13.
    const engine::Bounds moved = box.transformed(m);
    // 90° of yaw swaps x and z; the x scale doubles what was x.
    expectNear(moved.min, Vec3{7, -2, -2});
    expectNear(moved.max, Vec3{13, 2, 2});

    const engine::Bounds turned = box.transformed(engine::Mat4::trs(Vec3{}, engine::Quat::fromEuler(0, 45, 0), Vec3::one()));
    // The corner at x = 1, z = 3 turned by 45° lands at (1 + 3) × 0.7071, about 2.83, the farthest
    // any corner gets along x or z. Height is untouched by yaw.
    const float reach = (1.0f + 3.0f) * std::sqrt(0.5f);
    expectNear(turned.max, Vec3{reach, 2, reach});
}

TEST(Mesh, RecalculatedNormalsOfTheCubePointOutOfEachFace) {
    auto mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube)->copy();
    EXPECT_EQ(mesh->version(), 0u) << "a copy is not yet uploaded";
    const auto authored = mesh->normals;
    // Emptied first, so the result can only come from the vertices and triangles and not from
    // normals left in place.
    mesh->normals.clear();
    mesh->recalculateNormals();
    ASSERT_EQ(mesh->normals.size(), authored.size());
    for (std::size_t i = 0; i < authored.size(); ++i) expectNear(mesh->normals[i], authored[i]);
}

/// A content folder of one test under the temp dir.
class ContentMesh : public ::testing::Test {
protected:
    // Runs after library_ is built but before a test body can load anything, which is when the
    // type names in the JSON must be known.
    ContentMesh() { engine::registerRenderTypes(); }
    ~ContentMesh() override { std::filesystem::remove_all(root_); }

    static std::filesystem::path makeRoot() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter
        // separates the fixtures within one process.
        auto root = std::filesystem::temp_directory_path() /
                    ("tarvex-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "data");
        return root;
    }

    std::shared_ptr<engine::DataAsset> load(const std::string& name, const std::string& json) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the library reads the file.
        std::ofstream(root_ / "data" / name) << json;
        return library_.loadAsset("data/" + name);
    }

    // Members are initialized in the order they are declared, so this must stay above library_,
    // which is constructed from it.
    std::filesystem::path root_ = makeRoot();  ///< the content folder, made before the library
    engine::ContentLibrary library_{root_};
};

TEST_F(ContentMesh, MeshReadsEveryStreamAndItsSubmeshes) {
    auto mesh = std::dynamic_pointer_cast<engine::Mesh>(load("Tri.json", R"({"type": "Mesh", "name": "tri",
        "vertices": [[0,0,0],[0,1,0],[1,0,0]], "normals": [[0,0,-1],[0,0,-1],[0,0,-1]],
        "colors": [[1,0,0,1],[0,1,0,1],[0,0,1,1]], "uv": [[0,0],[0,1],[1,0]], "uv2": [[1,1,1,1],[0,0,0,0],[1,0,1,0]],
        "submeshes": [[0,1,2]]})"));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "tri");
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->colors[1].g, 1.0f);
    EXPECT_EQ(mesh->uv2[2].z, 1.0f);
    EXPECT_EQ(mesh->triangles(0), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_GT(mesh->version(), 0u) << "uploaded once loaded";
    expectNear(mesh->bounds().max, Vec3{1, 1, 0});
}

TEST_F(ContentMesh, MisfitStreamsAndTrianglesAreDroppedWithAnErrorNamingTheMesh) {
    // The capture has to exist before the load, since it is the load that logs the errors counted
    // below.
    engine::log::Capture log;
    auto mesh = std::dynamic_pointer_cast<engine::Mesh>(load("Bad.json", R"({"type": "Mesh", "name": "bad",
        "vertices": [[0,0,0],[0,1,0],[1,0,0]], "normals": [[0,0,-1]],
        "submeshes": [[0,1,2], [0,1,7], [0,1]]})"));
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_EQ(mesh->triangles(0).size(), 3u);
    EXPECT_TRUE(mesh->triangles(1).empty());
    EXPECT_TRUE(mesh->triangles(2).empty());
    // One error for each misfit: one normal for three vertices, index 7 where the highest is 2,
    // and a submesh of two indices, which is not a whole triangle. Dropped submeshes stay as empty
    // entries, so the others keep their numbers.
    EXPECT_EQ(log.count(engine::log::Level::error), 3);
    EXPECT_TRUE(log.contains("data/Bad.json", engine::log::Level::error));

    // A negative index is treated more strictly than one that is too large: the whole asset fails
    // to load, not just its submesh.
    EXPECT_FALSE(load("Negative.json", R"({"type": "Mesh", "vertices": [[0,0,0]], "submeshes": [[0,-1,0]]})"));
    EXPECT_TRUE(log.contains("submeshes", engine::log::Level::error));
}

TEST_F(ContentMesh, MaterialSeedsItsColourPropertiesAndBothBaseNamesAreOne) {
    auto m = std::dynamic_pointer_cast<engine::Material>(
        load("Red.json", R"({"type": "Material", "shader": "VertexColor", "color": [1,0,0,1], "specColor": [0,0,1,1], "transparent": true})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, "VertexColor");
    EXPECT_TRUE(m->transparent);
    EXPECT_EQ(m->getColor("_Color"), engine::Color::red());
    EXPECT_EQ(m->getColor("_BaseColor"), engine::Color::red());
    EXPECT_EQ(m->getColor("_SpecColor"), engine::Color::blue());
    EXPECT_FALSE(m->hasColor("_EmissionColor"));
    // A colour that was never set reads as white, so only hasColor() tells it apart from one set
    // to white.
    EXPECT_EQ(m->getColor("_EmissionColor"), engine::Color::white());

    auto copy = m->copy();
    copy->setColor("_BaseColor", engine::Color::green());
    EXPECT_EQ(copy->getColor("_Color"), engine::Color::green());
    EXPECT_EQ(m->getColor("_Color"), engine::Color::red()) << "a copy is independent";

    engine::log::Capture log;
    auto odd = std::dynamic_pointer_cast<engine::Material>(load("Odd.json", R"({"type": "Material", "shader": "Toon"})"));
    ASSERT_TRUE(odd);
    // An unknown shader name does not fail the load; the material falls back to Lit and the error
    // names the shader asked for.
    EXPECT_EQ(odd->shader, "Lit");
    EXPECT_TRUE(log.contains("Toon", engine::log::Level::error));
}

}  // namespace
}  // namespace rendertest
