// The force field: each step a body touches it, the body's horizontal motion is replaced by an
// impulse toward the field's centre in proportion to its horizontal distance; vertical motion
// is kept.

#include <gtest/gtest.h>

#include <cmath>

#include "PropsTest.h"
#include "src/props/ForceField.h"

namespace {

using engine::Vec3;
using Tarvex::Runtime::DebugSystem::ForceField;

class ForceFieldTest : public propstest::PropsTest {
protected:
    ForceField& field(const Vec3& centre, float force, bool withVolume) {
        engine::SceneObject& o = object("Field", centre);
        if (withVolume) volume(o, {10, 4, 10});
        auto& f = o.addComponent<ForceField>();
        f._force = force;
        return f;
    }
};

TEST_F(ForceFieldTest, EachTouchCancelsHorizontalMotionAndPushesInProportionToTheOffset) {
    // Called as the physics world calls them, on a field without a volume so only these calls act.
    ForceField& f = field({2, 5, -1}, 25.0f, false);
    struct Case {
        const char* what;
        Vec3 at;      ///< where the body (and its collider) is
        float mass;   ///< kilograms
        bool enter;   ///< triggerEntered, else triggerStayed
    };
    const Case cases[] = {
        {"off centre, entering", {5, 0, 3}, 1.0f, true},
        {"off centre, staying, heavier", {-1, 8, -2}, 4.0f, false},
        {"at the centre (any height): no push", {2, -3, -1}, 2.0f, false},
        {"negative offsets along both axes", {0.5f, 5, -4}, 1.0f, true},
    };
    for (const Case& c : cases) {
        engine::Rigidbody& rb = body(c.what, c.at, c.mass, false);
        frame();  // into the world (and the field started)
        rb.setVelocity({3, 1.5f, -2});
        engine::Component& hooks = f;
        auto& collider = *rb.getComponent<engine::Collider>();
        if (c.enter) hooks.triggerEntered(collider);
        else hooks.triggerStayed(collider);

        const float gain = 25.0f * kStep / c.mass;
        const Vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, (2.0f - c.at.x) * gain, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, 1.5f, 1e-5f) << c.what << ": vertical motion is kept";
        EXPECT_NEAR(v.z, (-1.0f - c.at.z) * gain, 1e-5f) << c.what;
    }
}

TEST_F(ForceFieldTest, ABodyInsideIsHerdedTowardTheCentreStepByStep) {
    field({0, 0, 0}, 30.0f, true);
    engine::Rigidbody& rb = body("Crate", {3, 0, -2}, 1.0f, false);
    rb.setVelocity({4, 0.5f, -4});  // heading out of the field
    const float gain = 30.0f * kStep;
    float lastDistance = 1e9f;
    for (int i = 0; i < 50; ++i) {
        frame();
        // The field read the position the step ended at; nothing has moved the body since.
        const Vec3 p = rb.transform().position();
        const Vec3 v = rb.velocity();
        ASSERT_NEAR(v.x, -p.x * gain, 1e-4f) << "step " << i;
        ASSERT_NEAR(v.z, -p.z * gain, 1e-4f) << "step " << i;
        ASSERT_NEAR(v.y, 0.5f, 1e-4f) << "step " << i;
        const float distance = std::hypot(p.x, p.z);
        if (i > 0) {
            ASSERT_LT(distance, lastDistance) << "step " << i;
        }
        lastDistance = distance;
    }
    EXPECT_LT(lastDistance, 0.6f * std::hypot(3.0f, 2.0f));
}

TEST_F(ForceFieldTest, ANegativeForcePushesOut) {
    field({0, 0, 0}, -30.0f, true);
    engine::Rigidbody& rb = body("Crate", {1, 0, 0}, 1.0f, false);
    frames(10);
    EXPECT_GT(rb.transform().position().x, 1.0f);
    EXPECT_GT(rb.velocity().x, 0.0f);
}

}  // namespace
