// How the renderers one camera sees become draw groups (CPU side, no device needed).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTypes.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Vec3;

// Builds draw lists from small worlds of cubes and reads back the groups and instances, so
// batching, ordering, culling and error reports are checked on plain data. Each test adds a camera
// and renderers to the runtime, then asks the render system for that camera's list. A group names
// a mesh, submesh and material plus a range in the shared instance array, so most checks walk from
// a group to its instances and read positions out of their matrices.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the aspect ratio, so what a camera sees does not depend on an earlier test.
        engine::Screen::setSize(1280, 720);
        engine::registerRenderTypes();  // log names read "(MeshRenderer)"
    }

    engine::Runtime runtime;               ///< the engine under test
    // Declared after the runtime it refers to, so it is also destroyed before it.
    engine::RenderSystem system{runtime};  ///< headless
};

TEST_F(DrawListTest, GroupsShareMeshAndMaterialAndHoldEachRenderersPlace) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -20});
    auto a = material("Lit", Color::white());
    auto b = material("Unlit", Color::red());
    // The two rows differ in height, y = 0 for the first material and y = 2 for the second, so a
    // position alone tells which group an instance belongs to.
    for (int i = 0; i < 5; ++i) addCube(Vec3{static_cast<float>(i), 0, 0}, a);
    for (int i = 0; i < 3; ++i) addCube(Vec3{static_cast<float>(i), 2, 0}, b);
    addCube(Vec3{0, 0, -40}, a);  // behind the camera: not in the list

    const engine::DrawList& list = system.buildDrawList(camera);
    EXPECT_EQ(list.visible, 8);
    ASSERT_EQ(list.groups.size(), 2u);
    // Running total of the instances passed so far. Groups must lie back to back: if the five come
    // first, the ranges start at 0 and 5.
    std::size_t instances = 0;
    for (const engine::DrawGroup& g : list.groups) {
        // The group is recognised by its material, so this test does not depend on group order.
        const bool isA = g.material == a.get();
        EXPECT_EQ(g.instanceCount, isA ? 5u : 3u);
        EXPECT_EQ(g.program, isA ? engine::DrawProgram::lit : engine::DrawProgram::unlit);
        EXPECT_EQ(g.firstInstance, instances);
        for (std::uint32_t i = g.firstInstance; i < g.firstInstance + g.instanceCount; ++i) {
            // Each copy stands where its renderer stands.
            const Vec3 at = list.instances[i].model.transformPoint(Vec3{});
            EXPECT_EQ(at.y, isA ? 0.0f : 2.0f);
        }
        instances += g.instanceCount;
    }
    // No instance may be left over outside the groups.
    EXPECT_EQ(list.instances.size(), instances);
    EXPECT_FALSE(list.groups[0].mesh == nullptr);
}

TEST_F(DrawListTest, OpaqueGroupsComeInTheOrderTheirMaterialsWereMadeWhereverTheyLie) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -20});
    // Freed blocks of a material's size are handed out again last-freed-first, so the materials
    // made next lie at falling addresses: an order by address would reverse them.
    constexpr int kMaterials = 6;
    {
        // This vector dies at the end of the block, which frees the materials before the next ones
        // are made.
        std::vector<std::shared_ptr<engine::Material>> freed;
        for (int i = 0; i < kMaterials; ++i) freed.push_back(material("Lit", Color::white()));
    }
    std::vector<std::shared_ptr<engine::Material>> made;
    for (int i = 0; i < kMaterials; ++i) made.push_back(material("Lit", Color{0.1f * static_cast<float>(i), 0, 0, 1}));
    // Renderers join in the opposite order, two per material.
    for (int i = kMaterials - 1; i >= 0; --i) {
        for (int k = 0; k < 2; ++k) addCube(Vec3{static_cast<float>(k), static_cast<float>(i), 0}, made[static_cast<std::size_t>(i)]);
    }

    const engine::DrawList& list = system.buildDrawList(camera);
    ASSERT_EQ(list.groups.size(), static_cast<std::size_t>(kMaterials));
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        EXPECT_EQ(list.groups[g].material, made[g].get()) << "group " << g;
        // Inside a group, copies keep the order their renderers joined in.
        const std::uint32_t first = list.groups[g].firstInstance;
        EXPECT_EQ(list.instances[first].model.transformPoint(Vec3{}).x, 0.0f) << "group " << g;
        EXPECT_EQ(list.instances[first + 1].model.transformPoint(Vec3{}).x, 1.0f) << "group " << g;
    }
}

TEST_F(DrawListTest, BlendedGroupsFollowOpaqueOnesFarthestFirst) {
    // The camera looks along +z, so a larger z is farther away here.
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -10});
    auto glass = material("Lit", Color{1, 1, 1, 0.5f});
    // A half-transparent colour is not relied on for Lit; the flag is set explicitly.
    glass->transparent = true;
    auto tinted = material("Sprite", Color{1, 0, 0, 0.5f});  // blends whatever it says
    auto solid = material("Lit", Color::white());
    addCube(Vec3{0, 0, 2}, glass);
    addCube(Vec3{0, 0, 5}, solid);
    addCube(Vec3{-1, 0, 6}, tinted);
    addCube(Vec3{1, 0, 8}, glass);
    // Far to near the blended cubes lie at z = 8, 7.5, 6 and 2: glass, glass, tinted, glass. Only
    // the first two are neighbours with the same material, so they alone merge.
    addCube(Vec3{2, 0, 7.5f}, glass);  // next to the far one in depth: one group with it

    const engine::DrawList& list = system.buildDrawList(camera);
    ASSERT_EQ(list.groups.size(), 4u);
    EXPECT_FALSE(list.groups[0].blended);
    // The solid cube, the glass pair at 8 and 7.5, the tinted cube at 6, then the near glass at 2.
    const std::uint32_t counts[] = {1, 2, 1, 1};
    for (std::size_t g = 0; g < 4; ++g) EXPECT_EQ(list.groups[g].instanceCount, counts[g]) << "group " << g;
    // Blended copies are drawn far to near, across and inside groups.
    float lastZ = 1e9f;
    // From the first blended instance to the end of the array, which also proves that nothing
    // opaque comes after it.
    for (std::size_t i = list.groups[1].firstInstance; i < list.instances.size(); ++i) {
        const float z = list.instances[i].model.transformPoint(Vec3{}).z;
        EXPECT_LT(z, lastZ) << "instance " << i;
        lastZ = z;
    }
    // The tinted cube keeps its place between two glass groups, since joining them would break the
    // depth order.
    EXPECT_EQ(list.groups[2].material, tinted.get());
}

TEST_F(DrawListTest, EachSubmeshTakesItsMaterialAndTheLastOneRepeats) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -10});
    // A copy, because the primitive cube mesh is shared and cutting it up would alter other cubes.
    auto mesh = std::make_shared<engine::Mesh>(*engine::Primitives::mesh(engine::PrimitiveType::Cube));
    const auto& all = mesh->submeshes[0];
    // Cuts the single index list at 12 and 24. The three new lists are complete before the
    // assignment replaces the one that the reference points into, so the reference must not be
    // used after this line.
    mesh->submeshes = {{all.begin(), all.begin() + 12}, {all.begin() + 12, all.begin() + 24}, {all.begin() + 24, all.end()}};
    mesh->upload();
    auto first = material("Lit", Color::red());
    auto second = material("Lit", Color::green());

    engine::SceneObject& cube = addCube(Vec3{}, first);
    cube.getComponent<engine::MeshFilter>()->setSharedMesh(mesh);
    // Two materials for three submeshes: submesh 0 takes the first, 1 takes the second, and 2 has
    // no entry of its own and repeats the second.
    cube.getComponent<engine::MeshRenderer>()->materials = {first, second};

    const engine::DrawList& list = system.buildDrawList(camera);
    // The last two submeshes share a material yet stay separate groups, as a group covers one
    // submesh.
    ASSERT_EQ(list.groups.size(), 3u);
    int withFirst = 0, withSecond = 0;
    for (const auto& g : list.groups) {
        if (g.material == first.get()) {
            EXPECT_EQ(g.submesh, 0);
            ++withFirst;
        }
        if (g.material == second.get()) ++withSecond;
    }
    EXPECT_EQ(withFirst, 1);
    EXPECT_EQ(withSecond, 2);
}

TEST_F(DrawListTest, MissingMeshOrMaterialIsLoggedOnceAndNeverCrashes) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -10});
    // Two different mistakes: this cube has a mesh but no material and is still drawn, while the
    // next has a material but no mesh and yields no group.
    engine::SceneObject& bare = addCube(Vec3{}, nullptr);
    bare.setName("Bare");
    engine::SceneObject& empty = addCube(Vec3{1, 0, 0}, material("Lit", Color::white()));
    empty.setName("Empty");
    empty.getComponent<engine::MeshFilter>()->setSharedMesh(nullptr);

    // Capturing starts after the set-up, so the entries come from building the list.
    engine::log::Capture log;
    const engine::DrawList& list = system.buildDrawList(camera);
    ASSERT_EQ(list.groups.size(), 1u) << "the bare cube draws with the default material";
    EXPECT_EQ(list.groups[0].material, engine::Primitives::defaultMaterial().get());
    EXPECT_TRUE(log.contains(bare.path() + " (MeshRenderer)", engine::log::Level::error));
    EXPECT_TRUE(log.contains("\"materials\"", engine::log::Level::error));
    EXPECT_TRUE(log.contains(empty.path() + " (MeshRenderer)", engine::log::Level::warning));
    log.clear();
    // The same faults are still present on this second build, so an empty log shows that they were
    // remembered, not cured.
    system.buildDrawList(camera);
    EXPECT_EQ(log.entries().size(), 0u) << "a set-up mistake is told once";
}

TEST_F(DrawListTest, ACameraDrawsOnlyTheLayersOfItsCullingMask) {
    // The first-person set-up: the world camera leaves the hand's layer out, the hand camera
    // draws nothing else, so the hand never sinks into a wall.
    constexpr int handLayer = 7;
    engine::Camera& world = addCamera(runtime, Vec3{0, 0, -20}, "World");
    engine::Camera& hand = addCamera(runtime, Vec3{0, 0, -20}, "Hand");
    // Clears only bit 7 and leaves the other layers visible to the world camera.
    world.cullingMask.bits &= ~(1u << handLayer);
    hand.cullingMask = engine::LayerMask::of(handLayer);
    auto m = material("Lit", Color::white());
    for (int i = 0; i < 3; ++i) addCube(Vec3{static_cast<float>(i), 0, 0}, m);
    // Raised to y = 2 so that it can be told from the three world cubes at y = 0.
    addCube(Vec3{0, 2, 0}, m).setLayer(handLayer);

    // Both cameras stand at the same point, so the masks alone account for 3 visible here and 1
    // for the hand.
    EXPECT_EQ(system.buildDrawList(world).visible, 3);
    const engine::DrawList& handList = system.buildDrawList(hand);
    ASSERT_EQ(handList.visible, 1);
    EXPECT_EQ(handList.instances[0].model.transformPoint(Vec3{}).y, 2.0f);
}

}  // namespace
}  // namespace rendertest
