// The circling demo object advances by the fixed step once per frame, whatever the frame time.

#include <gtest/gtest.h>

#include <cmath>

#include "VisualTest.h"
#include "src/props/ObjMover.h"

namespace {

using Tarvex::Runtime::DebugSystem::ObjMover;

// Checks that the mover carries another object around a circle in the xz plane, centred on that
// object's position at start. Each frame places the object at the current angle and then advances
// the angle by 0.02 times the speed. The second test leaves the target unset and counts the log
// entries that name it.
TEST(ObjMoverTest, CirclesItsStartPointByTheFixedStepOncePerFrame) {
    struct Case {
        const char* label;
        float frameTime;
    };
    for (const Case& c : {Case{"one step per frame", 0.02f}, Case{"long frames", 0.1f}, Case{"short frames", 0.005f}}) {
        engine::Runtime runtime;
        engine::SceneObject& moved = runtime.createObject("Orb");
        moved.transform().setPosition({3, 1, 2});
        engine::SceneObject& o = runtime.createObject("Mover");
        // Switched off while its fields are filled in, so that the start position and phase are
        // read from the finished setup.
        o.setActive(false);
        auto& mover = o.addComponent<ObjMover>();
        mover.m_obj.reset(&moved.transform());
        mover.m_radius = 2.0f;
        mover.m_speed = 5.0f;
        mover.m_phase0 = 0.5f;
        o.setActive(true);

        for (int frame = 0; frame < 4; ++frame) {
            runtime.frame(c.frameTime);
            // Frame 0 shows the start phase of 0.5 and frame 3 shows 0.8, in all three cases,
            // since the frame time does not enter the formula.
            const float angle = 0.5f + 0.02f * 5.0f * static_cast<float>(frame);  // placed, then advanced
            const engine::Vec3 p = moved.transform().position();
            EXPECT_NEAR(p.x, 3 + 2 * std::cos(angle), 1e-5f) << c.label << " frame " << frame;
            EXPECT_FLOAT_EQ(p.y, 1.0f) << c.label;
            EXPECT_NEAR(p.z, 2 + 2 * std::sin(angle), 1e-5f) << c.label << " frame " << frame;
        }
        EXPECT_EQ(mover.m_origin, (engine::Vec3{3, 1, 2}));
    }
}

TEST(ObjMoverTest, WithoutAnObjectItReportsTheFieldOnce) {
    engine::log::Capture log;
    engine::Runtime runtime;
    runtime.createObject("Mover").addComponent<ObjMover>();
    for (int i = 0; i < 3; ++i) runtime.frame(0.02f);
    int reports = 0;
    for (const auto& e : log.entries()) reports += e.message.find("field \"m_obj\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace
