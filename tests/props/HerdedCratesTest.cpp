// Crates that the force field herds together crowd round its centre but stay solid: over ten
// seconds no two of them sink into each other by more than a centimetre.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoxOverlap.h"
#include "PropsTest.h"
#include "engine/content/ContentLibrary.h"
#include "engine/math/Quat.h"
#include "src/props/ForceField.h"

namespace {

using engine::Vec3;
using Tarvex::Runtime::DebugSystem::ForceField;

constexpr float kMostOverlap = 0.01f;  ///< metres two crates may sink into each other
constexpr int kTenSeconds = 500;       ///< physics steps

/// Where the Props scene puts its four crates around the field's centre, and their turns.
struct Placement {
    Vec3 offset;
    float yaw;
};
constexpr Placement kCrates[] = {{{-2.5f, 0, -2.5f}, 20}, {{2.5f, 0, -2}, -35}, {{-2, 0, 2.5f}, 60}, {{2, 0, 2.8f}, 10}};

class HerdedCratesTest : public propstest::PropsTest {
protected:
    HerdedCratesTest() {
        engine::SceneObject& ground = object("Floor", {0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
        engine::SceneObject& f = object("ForceField", {0, 0, 0});
        volume(f, {7, 3, 7}).setCenter({0, 1.5f, 0});
        f.addComponent<ForceField>()._force = 40.0f;  // as in the Props scene
    }

    /// The shipped crate (0.5 kg): its collider raised to its middle, its object's origin at its foot.
    engine::SceneObject& shippedCrate(const Placement& p) {
        const auto crate = library.loadTemplate("templates/props/Crate.json");
        EXPECT_TRUE(crate && crate->root());
        return runtime.instantiate(*crate->root(), p.offset, engine::Quat::fromEuler(0, p.yaw, 0));
    }
    /// A 1 m box of 1 kg whose collider sits on its object's origin.
    engine::SceneObject& centredBox(const Placement& p) {
        engine::SceneObject& o = object("Box", p.offset + Vec3{0, 0.5f, 0});
        o.transform().setRotation(engine::Quat::fromEuler(0, p.yaw, 0));
        o.addComponent<engine::BoxCollider>();
        o.addComponent<engine::Rigidbody>();
        return o;
    }

    static propstest::OrientedBox boxOf(const engine::SceneObject& o) {
        const auto* c = o.getComponent<engine::BoxCollider>();
        const engine::Transform& t = o.transform();
        const Vec3 s = t.lossyScale();
        return {t.transformPoint(c->center()), t.rotation(),
                Vec3{c->size().x * s.x, c->size().y * s.y, c->size().z * s.z} * 0.5f};
    }

    engine::ContentLibrary library{TARVEX_CONTENT_DIR};  ///< the shipped crate
};

TEST_F(HerdedCratesTest, FourCratesPushedTogetherForTenSecondsStayApart) {
    struct Case {
        const char* what;
        bool shipped;  ///< the shipped crate, else a centred box
    };
    const Case cases[] = {
        {"the shipped crate", true},
        {"a centred 1 m box", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::Ref<engine::SceneObject>> crates;
        for (const Placement& p : kCrates) crates.emplace_back(c.shipped ? &shippedCrate(p) : &centredBox(p));
        float worst = 0.0f;
        std::string when;
        for (int step = 0; step < kTenSeconds; ++step) {
            frame();
            for (std::size_t i = 0; i < crates.size(); ++i) {
                for (std::size_t j = i + 1; j < crates.size(); ++j) {
                    const float depth = propstest::penetration(boxOf(*crates[i]), boxOf(*crates[j]));
                    if (depth <= worst) continue;
                    worst = depth;
                    when = "crates " + std::to_string(i) + " and " + std::to_string(j) + " at step " + std::to_string(step);
                }
            }
        }
        EXPECT_LE(worst, kMostOverlap) << when;
        for (const auto& crate : crates) {
            const Vec3 p = crate->transform().position();
            EXPECT_LT(std::hypot(p.x, p.z), 1.5f) << "the field gathered them round its centre";
            EXPECT_NEAR(p.y, c.shipped ? 0.0f : 0.5f, 0.02f) << "on the floor";
        }
        for (const auto& crate : crates) runtime.destroy(*crate);
        frame();
    }
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
}

}  // namespace
