// The demo grid's cells are for looking at only: the shapes come with colliders, which the
// generator takes off at once, so nothing ever touches a cell.

#include <gtest/gtest.h>

#include <memory>

#include "PropsTest.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "src/props/generator.h"

namespace {

using Tarvex::Runtime::DebugSystem::generator;

using GeneratorColliderTest = propstest::PropsTest;

TEST_F(GeneratorColliderTest, CellsCarryNoColliderAndBodiesPassThroughThem) {
    engine::SceneObject& o = object("Generator", {0, 0, 0});
    o.setActive(false);
    auto& g = o.addComponent<generator>();
    g.m_material = {std::make_shared<engine::Material>()};
    g.m_w = 4;
    g.m_h = 3;
    o.setActive(true);
    // A body where cell (row 1, column 1) rests at (−1, 0, −0.5): a collider there would shove it.
    engine::Rigidbody& ball = body("Ball", {-1, 0, -0.5f}, 1.0f, false);
    frame();
    ASSERT_EQ(g.m_objs.size(), 12u);
    for (std::size_t e = 0; e < g.m_objs.size(); ++e) {
        ASSERT_TRUE(g.m_objs[e]) << "cell " << e;
        EXPECT_EQ(g.m_objs[e]->getComponent<engine::Collider>(), nullptr) << "cell " << e;
    }
    frames(20);
    EXPECT_EQ(ball.transform().position(), (engine::Vec3{-1, 0, -0.5f}));
    EXPECT_EQ(ball.velocity(), engine::Vec3::zero());
}

}  // namespace
