// Skinned meshes: where the device draws their vertices (read back from the picture, and
// against the CPU reference of the same formula), their draw groups and palettes, bounds that
// follow the bones, bones drawn at their drawn poses, and recoloured copies.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "SkinRig.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Skinning.h"
#include "src/visual/SkinnedMeshRecolorable.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Quat;
using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

bool looksGreen(const Rgba& p) { return p.g > p.r + 40 && p.g > p.b + 40; }
bool looksBackground(const Rgba& p) { return looksLikeSky(p); }

// ---- pixels ----

/// The figure in front of a camera at (0, 0.5, -3), posed by each case.
class SkinnedPixels : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped()) return;
        camera = &addCamera(runtime, Vec3{0, 0.5f, -3});
    }

    /// The pixel a world point is drawn at.
    Rgba at(const Vec3& world) const {
        const Vec3 p = camera->worldToScreenPoint(world);
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    /// Pixels that differ by more than a few steps in some channel.
    static int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 6) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    /// Draws the renderer's mesh posed by the CPU reference as a rigid world-space mesh in its
    /// place, and gives how many pixels differ from the skinned picture drawn before.
    int differingFromReference(const SkinRig& rig) {
        const std::vector<std::uint8_t> skinned = device->readPixels();
        auto posed = std::make_shared<engine::Mesh>();
        EXPECT_TRUE(engine::skinMesh(*rig.renderer, *posed));
        engine::SceneObject& reference = runtime.createObject("Reference");
        reference.addComponent<engine::MeshFilter>().setSharedMesh(posed);
        reference.addComponent<engine::MeshRenderer>().materials = rig.renderer->materials;
        rig.renderer->setEnabled(false);
        draw();
        return differing(skinned, device->readPixels());
    }

    engine::Camera* camera = nullptr;  ///< looks along +Z at the figure
};

/// Where a case expects the upper quad, and a place it must have left.
struct Expected {
    Vec3 upper;  ///< drawn there (green)
    Vec3 empty;  ///< background there
};

struct SkinCase {
    const char* name;
    const char* shader;
    Expected (*pose)(SkinRig& rig);
};

/// Sets the upper quad's four weights to (bone, weight) pairs.
void weighUpper(SkinRig& rig, std::initializer_list<std::pair<int, float>> pairs) {
    for (std::size_t v = 4; v < 8; ++v) {
        engine::BoneWeight w;
        w.weight[0] = 0.0f;
        int k = 0;
        for (const auto& [bone, weight] : pairs) {
            w.bone[k] = bone;
            w.weight[k++] = weight;
        }
        rig.mesh->boneWeights[v] = w;
    }
    rig.mesh->upload();
}

const SkinCase kSkinCases[] = {
    {"upperBoneBentSideways", "VertexColor",
     [](SkinRig& rig) {
         rig.upper->setLocalRotation(Quat::fromEuler(0, 0, 90));
         return Expected{rig.upperMiddle(), Vec3{0, 0.85f, 0}};
     }},
    {"upperBoneTurnedAndStretchedLit", "Lit",
     [](SkinRig& rig) {
         rig.upper->setLocalRotation(Quat::fromEuler(0, 40, -90));
         rig.upper->setLocalScale(Vec3{1.5f, 1.2f, 1});
         return Expected{rig.upperMiddle(), Vec3{0, 0.92f, 0}};
     }},
    {"upperHalfOnTwoBonesAtHalfEach", "VertexColor",
     [](SkinRig& rig) {
         weighUpper(rig, {{0, 0.5f}, {1, 0.5f}});
         rig.upper->setLocalPosition(Vec3{1.0f, SkinRig::kJoint, 0});  // the root stays: halfway is 0.5 to the right
         return Expected{Vec3{0.5f, 0.75f, 0}, Vec3{0, 0.75f, 0}};
     }},
    {"weightOnAMissingBoneGoesToTheOther", "VertexColor",
     [](SkinRig& rig) {
         weighUpper(rig, {{7, 0.5f}, {1, 0.5f}});
         rig.upper->setLocalRotation(Quat::fromEuler(0, 0, -90));
         return Expected{rig.upperMiddle(), Vec3{0, 0.85f, 0}};
     }},
    {"noWeightStaysWithTheRenderer", "VertexColor",
     [](SkinRig& rig) {
         weighUpper(rig, {});
         rig.root->setLocalPosition(Vec3{1.0f, 0, 0});  // carries the upper bone along, not the unweighted quad
         return Expected{Vec3{0, 0.75f, 0}, Vec3{1.0f, 0.75f, 0}};
     }},
};

class SkinnedCase : public SkinnedPixels, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinnedCase, DrawsTheVerticesWhereTheWeightsPutThemAsTheReferenceDoes) {
    const SkinCase& c = GetParam();
    addLight(runtime, Vec3{0.3f, -0.4f, 1});
    SkinRig rig = makeSkinRig(runtime, material(c.shader, Color::white()));
    const Expected expected = c.pose(rig);
    draw();
    EXPECT_TRUE(looksGreen(at(expected.upper))) << "upper quad at its posed place: " << at(expected.upper);
    EXPECT_TRUE(looksBackground(at(expected.empty))) << "nothing left where it was: " << at(expected.empty);
    EXPECT_GT(at(rig.lowerPoint()).r, 100) << "the lower quad stays with the root: " << at(rig.lowerPoint());
    EXPECT_LE(differingFromReference(rig), 12) << "the device and the CPU reference pose it alike";
}

INSTANTIATE_TEST_SUITE_P(Poses, SkinnedCase, ::testing::ValuesIn(kSkinCases),
                         [](const ::testing::TestParamInfo<SkinCase>& info) { return std::string(info.param.name); });

TEST_F(SkinnedPixels, RecolouredSkinnedMeshDrawsItsNewColoursAndStillBends) {
    using Orbin::Runtime::MeshUtility::SkinnedMeshRecolorable;
    addLight(runtime, Vec3{0, 0, 1});
    SkinRig rig = makeSkinRig(runtime, material("VertexColor", Color::white()));
    rig.body->setActive(false);
    auto& recolor = rig.body->addComponent<SkinnedMeshRecolorable>();
    recolor.renderer.reset(rig.renderer);
    recolor.originMesh = rig.mesh;
    recolor.colors = {{Color::blue(), Color{0, 0, 0, 1}}, {Color{1, 1, 0, 1}, Color{0, 0, 0, 1}}};
    rig.body->setActive(true);
    ASSERT_TRUE(recolor.Instantiated());
    ASSERT_NE(rig.renderer->sharedMesh, rig.mesh);

    rig.upper->setLocalRotation(Quat::fromEuler(0, 0, 90));
    draw();
    const Rgba upper = at(rig.upperMiddle());
    const Rgba lower = at(rig.lowerPoint());
    EXPECT_TRUE(upper.r > 150 && upper.g > 150 && upper.b < 40) << "yellow where the bent bone put it: " << upper;
    EXPECT_TRUE(lower.b > 150 && lower.r < 40 && lower.g < 40) << "blue below: " << lower;
    EXPECT_TRUE(looksBackground(at(Vec3{0, 0.85f, 0}))) << "the upper quad left its rest place";
}

// ---- draw groups and palettes (no device) ----

class SkinnedDrawList : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::setSize(1280, 720); }

    engine::Runtime runtime;               ///< the engine under test
    engine::RenderSystem system{runtime};  ///< headless
};

TEST_F(SkinnedDrawList, RenderersSharingMeshAndMaterialAreOneDrawPerSubmeshWithAPaletteRunEach) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -10});
    auto mat = material("Lit", Color::white());
    std::vector<SkinRig> rigs;
    for (int i = 0; i < 3; ++i) {
        SkinRig rig = makeSkinRig(runtime, mat);
        rig.renderer->sharedMesh = rigs.empty() ? rig.mesh : rigs.front().mesh;
        rig.body->transform().setPosition(Vec3{static_cast<float>(i) - 1.0f, 0, 0});
        rig.upper->setLocalRotation(Quat::fromEuler(0, 0, 30.0f * static_cast<float>(i)));
        rigs.push_back(rig);
    }
    // A mesh without weights draws rigid at its renderer.
    SkinRig rigid = makeSkinRig(runtime, mat);
    rigid.mesh->boneWeights.clear();
    rigid.mesh->upload();
    rigid.body->transform().setPosition(Vec3{0, -2, 0});

    const engine::DrawList& list = system.buildDrawList(camera);
    ASSERT_EQ(list.groups.size(), 4u) << "two submeshes, skinned and rigid";
    int skinnedGroups = 0;
    for (const engine::DrawGroup& g : list.groups) {
        if (!g.skinned) {
            ASSERT_EQ(g.instanceCount, 1u);
            expectNear(list.instances[g.firstInstance].model.transformPoint(Vec3{}), Vec3{0, -2, 0});
            continue;
        }
        ++skinnedGroups;
        EXPECT_EQ(g.mesh, rigs.front().mesh);
        ASSERT_EQ(g.instanceCount, 3u);
        for (std::uint32_t k = 0; k < 3; ++k) {
            const engine::DrawInstance& inst = list.instances[g.firstInstance + k];
            EXPECT_EQ(inst.model, engine::Mat4::identity()) << "the palette is in world space";
            EXPECT_EQ(inst.paletteBones, 2.0f);
            // Each renderer's run: its two bones, then its own matrix.
            const auto first = static_cast<std::size_t>(inst.paletteFirst);
            ASSERT_LE(first + 3, list.palette.size());
            const SkinRig& rig = rigs[k];
            expectNear(list.palette[first + 1].transformPoint(Vec3{0, 0.75f, 0}), rig.upperMiddle());
            expectNear(list.palette[first + 2].transformPoint(Vec3{}), rig.body->transform().position());
        }
    }
    EXPECT_EQ(skinnedGroups, 2);
    EXPECT_EQ(list.palette.size(), 9u) << "each renderer's palette once, whatever its submeshes";
}

TEST_F(SkinnedDrawList, BoundsAndCullingFollowTheBones) {
    SkinRig rig = makeSkinRig(runtime, material("Lit", Color::white()));
    // Only what is around x = 5 is in this camera's view.
    addCamera(runtime, Vec3{5, 0.75f, -2});
    system.render();
    EXPECT_FALSE(rig.renderer->isVisible()) << "at rest the figure is out of view";

    rig.upper->setLocalPosition(Vec3{5, SkinRig::kJoint, 0});
    rig.upper->setLocalRotation(Quat::fromEuler(0, 0, 45));
    const engine::Bounds box = rig.renderer->worldBounds();
    engine::Mesh posed;
    ASSERT_TRUE(engine::skinMesh(*rig.renderer, posed));
    for (const Vec3& v : posed.vertices) {
        EXPECT_TRUE(v.x >= box.min.x - 1e-4f && v.y >= box.min.y - 1e-4f && v.x <= box.max.x + 1e-4f &&
                    v.y <= box.max.y + 1e-4f)
            << "every posed vertex is inside the bounds";
    }
    EXPECT_NEAR(box.min.x, -SkinRig::kHalfWidth, 1e-4f) << "the lower quad at the root";
    EXPECT_GT(box.max.x, 5.0f) << "the upper quad with its bone";
    EXPECT_LT(box.max.x, 5.6f) << "and not much more";
    system.render();
    EXPECT_TRUE(rig.renderer->isVisible()) << "the moved bone brings the figure into view";
}

TEST_F(SkinnedDrawList, BonesTheDrawnPosesMoveAreDrawnAndCulledBetweenSteps) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0.5f, -10});
    SkinRig rig = makeSkinRig(runtime, material("Lit", Color::white()));
    engine::DrawnPoses& poses = runtime.drawnPoses();
    engine::SceneObject& upper = rig.upper->object();
    // A limp bone between two physics steps: stepped at x = 0, then at x = 2; drawn halfway.
    poses.stepped(upper);
    poses.endStep();
    rig.upper->setPosition(Vec3{2, SkinRig::kJoint, 0});
    poses.stepped(upper);
    poses.endStep();
    poses.prepare(0.5f);

    const engine::DrawList& list = system.buildDrawList(camera);
    ASSERT_FALSE(list.palette.empty());
    expectNear(list.palette[1].transformPoint(Vec3{0, 0.75f, 0}), Vec3{1, 0.75f, 0});
    expectNear(list.palette[0].transformPoint(Vec3{0, 0.25f, 0}), Vec3{0, 0.25f, 0});
    const engine::Bounds drawn = system.drawnBounds(*rig.renderer);
    EXPECT_NEAR(drawn.max.x, 1 + SkinRig::kHalfWidth, 1e-4f) << "culled where it is drawn";
    EXPECT_NEAR(rig.renderer->worldBounds().max.x, 2 + SkinRig::kHalfWidth, 1e-4f) << "the simulated bounds stay";
}

}  // namespace
}  // namespace rendertest
