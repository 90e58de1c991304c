// A valid skinned model read into engine space: streams, winding, weights, bind poses, the node
// tree and the clips, with glTF's +X landing at the engine's -X.

#include <gtest/gtest.h>

#include <cmath>

#include "GltfFile.h"
#include "engine/model/GltfReader.h"
#include "engine/model/ModelObjects.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using engine::Vec3;
using modeltest::GltfFile;

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

class ModelRead : public ::testing::Test {
protected:
    std::shared_ptr<engine::Model> model = engine::readModel(modeltest::skinnedModel().glb(), "models/Rig.glb");
};

TEST_F(ModelRead, MeshIsMirroredInXAndItsFrontFacesStayFront) {
    ASSERT_EQ(model->meshes.size(), 1u);
    const engine::Mesh& mesh = *model->meshes[0].mesh;
    ASSERT_EQ(mesh.vertexCount(), 6);
    ASSERT_EQ(mesh.subMeshCount(), 2);
    // The file's +X point lands at the engine's -X; Y and Z stay.
    expectNear(mesh.vertices[1], {-1, 0, 0}, "glTF (1, 0, 0)");
    expectNear(mesh.vertices[5], {0, 2, 0}, "second primitive, after the first's vertices");
    // A face that is the file's front (counter-clockwise seen from +Z) is the engine's front:
    // its winding agrees with its normals, as the engine's own meshes do.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.triangles(s);
        ASSERT_EQ(tris.size(), 3u);
        for (std::uint32_t i : tris) EXPECT_EQ(i / 3, static_cast<std::uint32_t>(s)) << "submesh " << s << " indexes its own vertices";
        const Vec3 a = mesh.vertices[tris[0]], b = mesh.vertices[tris[1]], c = mesh.vertices[tris[2]];
        EXPECT_GT(engine::dot(engine::cross(b - a, c - a), mesh.normals[tris[0]]), 0.0f) << "submesh " << s << " faces away";
    }
    // Colours only in the second primitive: the first gets white, and its own material.
    ASSERT_EQ(mesh.colors.size(), 6u);
    EXPECT_EQ(mesh.colors[0], engine::Color::white());
    EXPECT_FLOAT_EQ(mesh.colors[5].a, 0.5f);
    const auto& materials = model->meshes[0].materials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->shader, "Lit");
    EXPECT_FLOAT_EQ(materials[0]->getColor("_BaseColor").g, 0.8f);
    EXPECT_EQ(materials[1]->shader, "VertexColor");
    EXPECT_FLOAT_EQ(materials[1]->getColor("_Color").b, 0.9f);
}

TEST_F(ModelRead, WeightsAreRenormalisedAndBindPosesMirrored) {
    const engine::Mesh& mesh = *model->meshes[0].mesh;
    ASSERT_EQ(mesh.boneWeights.size(), 6u);
    const engine::BoneWeight& shared = mesh.boneWeights[0];  // (1, 1) on joints 0 and 1
    EXPECT_EQ(shared.bone[0], 0);
    EXPECT_EQ(shared.bone[1], 1);
    EXPECT_FLOAT_EQ(shared.weight[0], 0.5f);
    EXPECT_FLOAT_EQ(shared.weight[1], 0.5f);
    EXPECT_FLOAT_EQ(mesh.boneWeights[2].weight[0], 1.0f);  // a lone 0.25 becomes 1
    EXPECT_EQ(mesh.boneWeights[2].bone[0], 1);
    ASSERT_EQ(mesh.bindPoses.size(), 2u);
    // The Chest's bind pose takes its joint at engine (-0.5, 1.5, 0) to the origin.
    expectNear(mesh.bindPoses[1].transformPoint({-0.5f, 1.5f, 0}), {0, 0, 0}, "Chest bind pose");
    expectNear(mesh.bindPoses[0].transformPoint({0, 1, 0}), {0, 0, 0}, "Hips bind pose");
}

TEST_F(ModelRead, NodeTreeKeepsNamesOrderAndMirroredPoses) {
    ASSERT_EQ(model->nodes.size(), 4u);
    ASSERT_EQ(model->roots, (std::vector<int>{0, 1}));
    const int hips = model->findNode("Hips");
    const int chest = model->findNode("Chest");
    ASSERT_GE(hips, 0);
    ASSERT_GE(chest, 0);
    EXPECT_EQ(model->nodes[static_cast<std::size_t>(hips)].children, (std::vector<int>{chest, model->findNode("Leg")}));
    const engine::ModelNode& c = model->nodes[static_cast<std::size_t>(chest)];
    EXPECT_EQ(c.parent, hips);
    expectNear(c.position, {-0.5f, 0.5f, 0}, "Chest position");
    // In the file the Chest turns 90° about +Y, taking +Z to the file's +X: the engine's -X.
    expectNear(c.rotation * Vec3{0, 0, 1}, {-1, 0, 0}, "Chest forward");
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints, (std::vector<int>{hips, chest}));
    EXPECT_EQ(model->skins[0].rootBone, hips);
    EXPECT_EQ(model->nodes[0].skin, 0);
}

TEST_F(ModelRead, AtTheBindPoseEverySkinnedVertexStaysWhereTheMeshPutsIt) {
    // The joints' mirrored poses (from translation and rotation) and the mirrored inverse bind
    // matrices must agree, or the skinned body would be torn apart before any clip plays.
    engine::SceneObject root("Enemy");
    root.setDormant(true);
    (void)engine::buildModelObjects(*model, root);
    const auto* skinned = root.getComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_NE(skinned, nullptr);
    const engine::Mesh& mesh = *skinned->sharedMesh;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        Vec3 posed{0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const engine::BoneWeight& bw = mesh.boneWeights[v];
            const std::size_t b = static_cast<std::size_t>(bw.bone[i]);
            const engine::Mat4 skin = skinned->bones[b]->localToWorld() * mesh.bindPoses[b];
            posed = posed + skin.transformPoint(mesh.vertices[v]) * bw.weight[i];
        }
        expectNear(posed, mesh.vertices[v], ("vertex " + std::to_string(v)).c_str());
    }
}

TEST_F(ModelRead, ClipsReadWithTheirInterpolationAndTheMirror) {
    ASSERT_EQ(model->clips.size(), 2u);
    const auto run = model->clip("Run");
    ASSERT_TRUE(run);
    EXPECT_FLOAT_EQ(run->length(), 1.0f);
    ASSERT_EQ(run->channels.size(), 2u);
    const engine::AnimationChannel& move = run->channels[0];
    EXPECT_EQ(move.target, "Chest");
    EXPECT_EQ(move.path, engine::ChannelPath::translation);
    EXPECT_EQ(move.interpolation, engine::KeyInterpolation::linear);
    ASSERT_EQ(move.vectors.size(), 3u);
    expectNear(move.vectors[1], {-0.6f, 0.5f, 0}, "Chest key 1");
    const engine::AnimationChannel& turn = run->channels[1];
    EXPECT_EQ(turn.target, "Hips");
    EXPECT_EQ(turn.interpolation, engine::KeyInterpolation::step);
    ASSERT_EQ(turn.rotations.size(), 2u);
    expectNear(turn.rotations[1] * Vec3{0, 0, 1}, {-1, 0, 0}, "Hips key 1 forward");
    const auto idle = model->clip("Idle");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->channels[0].path, engine::ChannelPath::scale);
    EXPECT_EQ(idle->channels[0].interpolation, engine::KeyInterpolation::linear) << "LINEAR is the default";
    expectNear(idle->channels[0].vectors[1], {1, 1.1f, 1}, "scales are not mirrored");
    EXPECT_FALSE(model->clip("Walk"));
}

TEST(ModelFormats, GltfWithADataUriReadsLikeTheGlb) {
    const GltfFile file = modeltest::skinnedModel();
    const auto fromText = engine::readModel(modeltest::bytesOf(file.gltf()), "models/Rig.gltf");
    const auto fromBinary = engine::readModel(file.glb(), "models/Rig.glb");
    ASSERT_EQ(fromText->vertexCount(), fromBinary->vertexCount());
    EXPECT_EQ(fromText->meshes[0].mesh->vertices[4], fromBinary->meshes[0].mesh->vertices[4]);
    EXPECT_EQ(fromText->clips.size(), fromBinary->clips.size());
}

TEST(ModelFormats, NodeMatrixSplitsIntoAMirroredPose) {
    GltfFile file = modeltest::skinnedModel();
    // 90° about +Y, scale 2, at (1, 2, 3), as one column-major matrix.
    file.doc["nodes"][3] = {{"name", "Leg"}, {"matrix", {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1}}};
    const auto model = engine::readModel(file.glb(), "models/Rig.glb");
    const engine::ModelNode& leg = model->nodes[3];
    expectNear(leg.position, {-1, 2, 3}, "Leg position");
    expectNear(leg.scale, {2, 2, 2}, "Leg scale");
    expectNear(leg.rotation * Vec3{0, 0, 1}, {-1, 0, 0}, "Leg forward");
}

}  // namespace
