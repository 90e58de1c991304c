// Transforms: world pose through a parent, re-parenting with and without keeping it, Euler yaw.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineTest.h"
#include "engine/math/Quat.h"

namespace enginetest {
namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

/// Same rotation (q and -q are the same turn).
void expectSameRotation(const Quat& actual, const Quat& expected) { EXPECT_NEAR(std::fabs(dot(actual, expected)), 1.0f, 1e-5f); }

class TransformTest : public EngineTest {
protected:
    // A parent moved to (10, 0, 0), turned 90 degrees to the right and scaled by 2.
    TransformTest() : parent(runtime.createObject("Parent")), child(runtime.createObject("Child")) {
        parent.transform().setLocalPosition({10, 0, 0});
        parent.transform().setLocalRotation(Quat::fromEuler(0, 90, 0));
        parent.transform().setLocalScale({2, 2, 2});
    }

    SceneObject& parent;  ///< rotated and scaled
    SceneObject& child;   ///< a root until a test re-parents it
};

TEST_F(TransformTest, WorldPoseGoesThroughARotatedScaledParent) {
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({0, 1, 1});
    child.transform().setLocalRotation(Quat::fromEuler(0, 90, 0));

    // Local forward 1 becomes 2 along the parent's forward, which is world right.
    expectNear(child.transform().position(), {12, 2, 0});
    expectSameRotation(child.transform().rotation(), Quat::fromEuler(0, 180, 0));
    expectNear(child.transform().forward(), {0, 0, -1});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    child.transform().setPosition({10, 0, -4});
    expectNear(child.transform().localPosition(), {2, 0, 0});
    expectNear(child.transform().inverseTransformPoint(child.transform().transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(TransformTest, WorldPoseInOneWalkIsTheSameBitsAsPositionAndRotation) {
    // A chain of twelve, each moved, turned about a different axis and scaled unevenly (the bones
    // of a body under an enemy under its zone); at every depth the one walk gives the two reads.
    SceneObject* above = &parent;
    std::vector<SceneObject*> chain{&parent};
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = runtime.createObject("Link", &above->transform());
        const float f = static_cast<float>(i);
        o.transform().setLocalPosition({0.1f * f, 0.37f, -0.21f + 0.05f * f});
        o.transform().setLocalRotation(Quat::fromEuler(13.0f * f, 29.0f - 7.0f * f, 3.0f + 11.0f * f));
        o.transform().setLocalScale({1.0f + 0.1f * f, 0.9f, 1.1f - 0.02f * f});
        chain.push_back(&o);
        above = &o;
    }
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        const engine::Transform& t = chain[depth]->transform();
        Vec3 p;
        Quat r;
        t.worldPose(p, r);
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        EXPECT_EQ(std::memcmp(&p, &position, sizeof p), 0) << "depth " << depth;
        EXPECT_EQ(std::memcmp(&r, &rotation, sizeof r), 0) << "depth " << depth;
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessToldNotTo) {
    child.transform().setLocalPosition({4, 1, 2});
    child.transform().setLocalRotation(Quat::fromEuler(10, 30, 0));
    const Vec3 worldPos = child.transform().position();
    const Quat worldRot = child.transform().rotation();

    child.transform().setParent(&parent.transform());
    EXPECT_EQ(child.parent(), &parent);
    expectNear(child.transform().position(), worldPos);
    expectSameRotation(child.transform().rotation(), worldRot);
    expectNear(child.transform().lossyScale(), {1, 1, 1});

    child.transform().setParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    expectNear(child.transform().position(), worldPos);
    expectNear(child.transform().localScale(), {1, 1, 1});

    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), worldPos);
}

TEST_F(TransformTest, ReplacingEulerYawKeepsPitchAndRoll) {
    child.transform().setEulerAngles({20, 30, 10});
    Vec3 e = child.transform().eulerAngles();
    e.y = 200;
    child.transform().setEulerAngles(e);
    expectNear(child.transform().eulerAngles(), {20, 200, 10});

    // The same through a turned parent: world yaw is still the heading.
    child.transform().setParent(&parent.transform());
    e = child.transform().eulerAngles();
    e.y = 45;
    child.transform().setEulerAngles(e);
    expectNear(child.transform().eulerAngles(), {20, 45, 10});
}

}  // namespace
}  // namespace enginetest
