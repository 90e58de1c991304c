// Flat-shaded meshes: the device stores them without normals, each corner once, and lights each
// face from its slopes on screen. That must look as the mesh's own normals say, and only meshes
// whose normals lie along their faces may take that way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "engine/model/GltfReader.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/MeshFilter.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Mesh;
using engine::Vec3;

/// The cube of Primitives with its normals changed by `change`.
std::shared_ptr<Mesh> cubeWith(void (*change)(Mesh&)) {
    auto mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube)->copy();
    change(*mesh);
    mesh->upload();
    return mesh;
}

/// The same mesh with one more triangle far behind the camera whose normals lie across it, so
/// the device keeps every normal and lights by them: the look the flat way must match.
std::shared_ptr<Mesh> keepingItsNormals(const Mesh& mesh) {
    auto copy = mesh.copy();
    const auto first = static_cast<std::uint32_t>(copy->vertices.size());
    for (const Vec3& p : {Vec3{0, 0, -50}, Vec3{0, 1, -50}, Vec3{1, 0, -50}}) {
        copy->vertices.push_back(p);
        copy->normals.push_back(Vec3{0, 1, 0});
    }
    copy->submeshes[0].insert(copy->submeshes[0].end(), {first, first + 1, first + 2});
    copy->upload();
    return copy;
}

struct FlatCase {
    const char* name;
    std::shared_ptr<Mesh> (*mesh)();
    bool flat;  ///< stored the flat way
};

const FlatCase kFlatCases[] = {
    {"cubeWithFaceNormals", [] { return cubeWith([](Mesh&) {}); }, true},
    {"cubeWithNormalsInward", [] { return cubeWith([](Mesh& m) {
         for (Vec3& n : m.normals) n = -n;
     }); }, false},
    {"cubeWithNormalsTiltedTwoDegrees", [] { return cubeWith([](Mesh& m) {
         for (Vec3& n : m.normals) n = normalized(n + Vec3{0.035f, 0.0f, 0.0f} * (n.x == 0 ? 1.0f : 0.0f));
     }); }, false},
};

class FlatShading : public PixelTest, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(FlatShading, StoredFlatOnlyWhenTheNormalsLieAlongTheFacesAndLitAsTheNormalsSay) {
    const FlatCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.mesh();

    unsigned instances = 0;
    glGenBuffers(1, &instances);
    engine::GlMeshCache cache;
    const engine::GlMesh* stored = cache.get(mesh, nullptr, instances);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->flat, c.flat);
    EXPECT_EQ(stored->hasNormals, !c.flat);
    cache.release();
    glDeleteBuffers(1, &instances);

    addCamera(runtime, Vec3{0, 0, -3});
    addLight(runtime, Vec3{0.6f, -0.5f, 0.7f});
    engine::SceneObject& cube = addCube(Vec3{0, 0, 0}, material("Lit", Color::white()), 1.2f);
    cube.transform().setRotation(engine::Quat::fromEuler(25, 40, 10));  // three faces in view
    // The reference's far triangle widens the sun's shadow map; its self-shadow would differ by
    // the map's texels, not by the normals compared here.
    cube.getComponent<engine::MeshRenderer>()->castShadows = false;
    cube.getComponent<engine::MeshFilter>()->setSharedMesh(mesh);
    draw();
    const std::vector<std::uint8_t> picture = device->readPixels();
    cube.getComponent<engine::MeshFilter>()->setSharedMesh(keepingItsNormals(*mesh));
    draw();
    const std::vector<std::uint8_t> reference = device->readPixels();
    int differing = 0;
    int covered = 0;
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4) {
        bool differs = false;
        for (std::size_t k = 0; k < 3; ++k) differs = differs || std::abs(int(picture[i + k]) - int(reference[i + k])) > 3;
        differing += differs ? 1 : 0;
        covered += std::abs(int(reference[i]) - int(reference[i + 2])) < 4 ? 1 : 0;  // grey: the white cube, not the background
    }
    EXPECT_GT(covered, 2000) << "the cube fills part of the picture";
    EXPECT_LE(differing, 8) << "lit alike with and without its normals on the device";
}

INSTANTIATE_TEST_SUITE_P(Normals, FlatShading, ::testing::ValuesIn(kFlatCases),
                         [](const ::testing::TestParamInfo<FlatCase>& info) { return std::string(info.param.name); });

TEST_F(PixelTest, EnemyModelIsStoredFlatWithAboutAFifthOfItsVertices) {
    const auto file = std::filesystem::path(TARVEX_CONTENT_DIR) / "models/Humanoid.glb";
    const std::shared_ptr<engine::Model> model = engine::readModelFile(file, "models/Humanoid.glb", nullptr);
    const std::shared_ptr<Mesh>& mesh = model->meshes.at(0).mesh;
    unsigned instances = 0;
    glGenBuffers(1, &instances);
    engine::GlMeshCache cache;
    const engine::GlMesh* stored = cache.get(mesh, nullptr, instances);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->flat) << "every face of the humanoid is flat-shaded";
    EXPECT_TRUE(stored->hasSkin);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, stored->vertexBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    const int perVertex = (3 + 8) * 4;  // position, bone indices and weights
    EXPECT_LT(bytes / perVertex, mesh->vertexCount() / 4) << "corners shared by its faces stored once";
    cache.release();
    glDeleteBuffers(1, &instances);
}

}  // namespace
}  // namespace rendertest
