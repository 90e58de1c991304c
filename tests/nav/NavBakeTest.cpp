// Baking the navigation mesh from static colliders, and the queries on it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSource.h"
#include "tests/nav/NavFixture.h"

using engine::Vec3;

namespace {

using NavBakeTest = NavFixture;

// Every polygon must carry a flag the query filter includes: with the flags left clear the
// mesh bakes but no query finds anything.
TEST_F(NavBakeTest, PathGoesAroundTheWallInTheMiddleOfTheRoom) {
    room();
    EXPECT_GT(nav.polygonCount(), 0);
    auto around = nav.pathLength({-3, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(around);
    // Straight across is 6; round the wall's end (z = 3 plus the agent radius) about 8.7.
    EXPECT_GT(*around, 8.3f);
    EXPECT_LT(*around, 9.5f);
    auto beside = nav.pathLength({-3, 0, -4}, {-3, 0, 4});
    ASSERT_TRUE(beside);
    EXPECT_NEAR(*beside, 8.0f, 0.05f);
}

TEST_F(NavBakeTest, MovableAndTriggerCollidersDoNotCutTheMesh) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    engine::SceneObject& crate = object("Crate", {0, 0.5f, 0});
    crate.addComponent<engine::BoxCollider>();
    crate.addComponent<engine::Rigidbody>();
    engine::SceneObject& zone = object("Zone", {2, 1, 0});
    zone.addComponent<engine::BoxCollider>().setSize({2, 2, 10});
    zone.getComponent<engine::BoxCollider>()->setTrigger(true);
    ASSERT_TRUE(nav.bake());
    auto across = nav.pathLength({-3, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(across);
    EXPECT_NEAR(*across, 6.0f, 0.05f);
}

TEST_F(NavBakeTest, NoStaticGeometryBakesNoMeshAndQueriesMiss) {
    engine::log::Capture log;
    EXPECT_FALSE(nav.bake());
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(log.contains("no static geometry", engine::log::Level::info));
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}));
    EXPECT_FALSE(nav.pathLength({0, 0, 0}, {1, 0, 0}));
}

// Recast walks the side of a triangle that cross(b − a, c − a) points to. The engine's own
// meshes (front faces clockwise in its left-handed view) must give the floor's top, and a
// floor wound the other way is a ceiling.
struct WindingCase {
    const char* name;
    bool engineCube;  ///< the engine's cube primitive scaled into a slab, else a single quad
    bool reversed;    ///< the quad's triangles wound the other way
    bool walkable;    ///< expected: a mesh on top at y = 0

    friend void PrintTo(const WindingCase& c, std::ostream* os) { *os << c.name; }
};

class NavWindingTest : public NavFixture, public ::testing::WithParamInterface<WindingCase> {};

TEST_P(NavWindingTest, MeshColliderFloorIsWalkableOnTheSideItFaces) {
    const WindingCase& c = GetParam();
    std::shared_ptr<engine::Mesh> mesh;
    engine::SceneObject& floor = object("Floor", {0, 0, 0});
    if (c.engineCube) {
        mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.transform().setLocalScale({10, 1, 10});
    } else {
        mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
        mesh->submeshes = {c.reversed ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}
                                      : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}};
    }
    floor.addComponent<engine::MeshCollider>().setMesh(mesh);
    engine::log::Capture log;
    EXPECT_EQ(nav.bake(), c.walkable);
    auto p = nav.nearestPoint({0, 0.5f, 0});
    ASSERT_EQ(p.has_value(), c.walkable);
    if (p) {
        EXPECT_NEAR(p->y, 0.0f, 0.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavWindingTest,
                         ::testing::Values(WindingCase{"EngineCube", true, false, true},
                                           WindingCase{"QuadFacingUp", false, false, true},
                                           WindingCase{"QuadFacingDown", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Builds "Annex": a floor from x = 6 to 12 (beside the room, off its mesh) with an enemy's agent
/// standing on it at x = 7.
class AnnexSource final : public engine::SceneSource {
public:
    std::unique_ptr<engine::Scene> buildScene(std::string_view, int) override {
        auto scene = std::make_unique<engine::Scene>("Annex", 1);
        auto floor = std::make_unique<engine::SceneObject>("AnnexFloor");
        floor->transform().setPosition({9, -0.5f, 0});
        floor->addComponent<engine::BoxCollider>().setSize({6, 1, 10});
        scene->adopt(std::move(floor));
        auto enemy = std::make_unique<engine::SceneObject>("AnnexEnemy");
        enemy->transform().setPosition({7, 0, 0});
        enemy->addComponent<engine::NavMeshAgent>();
        scene->adopt(std::move(enemy));
        return scene;
    }
};

// A loaded scene's agents come to life before its mesh is baked. The old scene's mesh, 2 m away,
// must not pull them over to its edge: they wait off the mesh and are placed where they stand.
TEST_F(NavBakeTest, ALoadedScenesAgentsArePlacedOnItsOwnMeshWhereTheyStand) {
    room();
    AnnexSource annex;
    runtime.setSceneSource(&annex);
    engine::log::Capture log;
    runtime.loadScene("Annex");
    frames(1);
    engine::SceneObject* enemy = runtime.findObject("AnnexEnemy");
    ASSERT_TRUE(enemy);
    auto* agent = enemy->getComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(enemy->transform().position().x, 7.0f, 0.05f) << "where it stood on the annex floor";
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 1.0f)) << "the old room's mesh is gone";
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
}

}  // namespace
