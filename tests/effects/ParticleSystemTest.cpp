// Particle systems: emission over scaled time, bursts and cycles, the particle limit, start
// colours, play and stop down the hierarchy, inactive objects, finishing, geometry and content.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectsTest.h"
#include "tests/support/ScratchFolder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace effectstest {
namespace {

using engine::Color;
using engine::Gradient;
using engine::ParticleBurst;
using engine::ParticleSystem;
using engine::StartColor;
using engine::Vec3;

/// Particles that live long enough to be counted, from a still, straight jet.
void longLived(ParticleSystem& ps) {
    // A lifetime of 100 s outlasts the runs that keep it, so no particle dies and particleCount()
    // equals the number emitted. Callers invoke this first and then override single fields, so a
    // field set before the call would be lost.
    ps.startLifetime = 100.0f;
    ps.duration = 100.0f;
    ps.coneAngle = 0.0f;
    ps.startSpeed = 0.0f;
}

Gradient redToBlue() {
    Gradient g;
    // Red falls and blue rises linearly between the two keys, so a colour's blue channel equals
    // the gradient time it was taken at. The colour tests read emission times back from it.
    g.colorKeys = {{Color::red(), 0.0f}, {Color::blue(), 1.0f}};
    return g;
}

class ParticleSystemTest : public EffectsTest {};

struct ScaledRate {
    float timeScale;  ///< of the run
    int expected;     ///< particles after one real second at 10 per second

    // GoogleTest finds this friend by argument-dependent lookup and uses it to show the parameter
    // in its messages.
    friend void PrintTo(const ScaledRate& r, std::ostream* os) { *os << "time scale " << r.timeScale; }
};

class ParticleRateTest : public ParticleSystemTest, public ::testing::WithParamInterface<ScaledRate> {};

TEST_P(ParticleRateTest, EmitsByRateOverScaledTime) {
    // The scale is set before the system exists, so the whole run is scaled. At 0.5, one real
    // second is half a second of system time, and 10 per second gives 5 particles.
    runtime.time().setTimeScale(GetParam().timeScale);
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.rateOverTime = 10.0f;
    });
    runFor(1.0f);
    // One particle of slack covers an emission that falls due right at the edge of the run.
    EXPECT_NEAR(ps.particleCount(), GetParam().expected, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ParticleRateTest,
                         ::testing::Values(ScaledRate{1.0f, 10}, ScaledRate{0.5f, 5}, ScaledRate{0.0f, 0}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the scale becomes a whole percentage: 0.5 gives
                             // timeScale50percent.
                             return "timeScale" + std::to_string(static_cast<int>(info.param.timeScale * 100)) + "percent";
                         });

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleHoweverTheFramesFall) {
    // With 0.3 s frames a burst time falls inside a frame, and the fourth frame (0.9 to 1.2) spans
    // the wrap into the second cycle. A burst must be neither skipped nor fired twice there.
    for (float frame : {kFrame, 0.3f}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
            longLived(p);
            p.duration = 1.0f;
            p.rateOverTime = 0.0f;
            p.bursts = {ParticleBurst{0.25f, 3}, ParticleBurst{0.75f, 2}};
        });
        // 2.4 s: two whole cycles of 5, then the first burst of the third.
        frames(static_cast<int>(std::lround(2.4f / frame)), frame);
        EXPECT_EQ(ps.particleCount(), 13);
        EXPECT_TRUE(ps.isPlaying());
    }
}

TEST_F(ParticleSystemTest, OneShotStopsEmittingAtTheEndOfItsCycle) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.looping = false;
        p.duration = 0.5f;
        p.rateOverTime = 20.0f;
        p.bursts = {ParticleBurst{0.5f, 4}};  // at the very end: still fires
    });
    runFor(0.4f);
    EXPECT_TRUE(ps.isPlaying());
    runFor(1.0f);
    EXPECT_FALSE(ps.isPlaying());
    // The rate gives 20 per second over 0.5 s, so 10, and the burst placed exactly at the end of
    // the cycle adds 4.
    EXPECT_NEAR(ps.particleCount(), 10 + 4, 1);
    const int count = ps.particleCount();
    runFor(1.0f);
    // Nothing dies within this time, so an unchanged count means that nothing was emitted either.
    EXPECT_EQ(ps.particleCount(), count);
}

TEST_F(ParticleSystemTest, MaxParticlesStopsEmissionAtTheLimit) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.maxParticles = 7;
        p.rateOverTime = 100.0f;
        // The burst alone asks for 20 at time zero and the rate for 100 more over the second. Both
        // sources must respect the limit, so the count ends at exactly 7.
        p.bursts = {ParticleBurst{0.0f, 20}};
    });
    runFor(1.0f);
    EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongForwardUnderScaledGravityAndDie) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        p.coneAngle = 0.0f;
        p.startSpeed = 3.0f;
        p.gravityModifier = 0.5f;
        p.startLifetime = 1.0f;
        p.rateOverTime = 0.0f;
        p.bursts = {ParticleBurst{0.0f, 1}};
        // The cycle is far longer than the run of about one second, so the single burst does not
        // repeat and index 0 stays the same particle.
        p.duration = 10.0f;
        p.transform().setPosition({1, 2, 3});
        p.transform().setEulerAngles({0, 90, 0});  // forward is +X
    });
    frames(1);
    ASSERT_EQ(ps.particleCount(), 1);
    // Copied by value, because the particle's own position changes in the frames that follow.
    const Vec3 start = ps.particles()[0].position;
    EXPECT_NEAR(start.x, 1.0f, 1e-4f);
    frames(30);  // half a second
    const ParticleSystem::Particle& p = ps.particles()[0];
    // The age is 0.5 after 30 further frames, within far less than one frame, so the particle
    // still had age zero at the end of the frame that emitted it.
    EXPECT_NEAR(p.age, 0.5f, 1e-3f);
    // Gravity acts on y alone, so the forward speed stays 3 and half a second covers 1.5 units.
    EXPECT_NEAR(p.position.x - start.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.position.z - start.z, 0.0f, 1e-3f);
    // Half of 9.81 acting for half a second gives about -2.45. The drop in position is checked by
    // direction only.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f * 0.5f, 1e-3f);
    EXPECT_LT(p.position.y, start.y);
    // This makes 61 frames since birth, just over the lifetime of one second.
    frames(31);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmissionStaysInsideTheConeAndTheDisc) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.startSpeed = 1.0f;
        p.coneAngle = 30.0f;
        p.shapeRadius = 0.5f;
        p.rateOverTime = 0.0f;
        p.bursts = {ParticleBurst{0.0f, 200}};
    });
    frames(1);
    ASSERT_EQ(ps.particleCount(), 200);
    float widest = 0.0f;
    for (const auto& p : ps.particles()) {
        // The start speed is 1, so the velocity is a unit vector and its z component is the cosine
        // of the angle from the cone's axis. Inside 30 degrees that cosine is at least about
        // 0.866.
        EXPECT_NEAR(length(p.velocity), 1.0f, 1e-4f);
        EXPECT_GE(p.velocity.z, std::cos(30.0f * engine::mathf::kDeg2Rad) - 1e-4f);
        // Distances are measured from the world origin and along world z, so this relies on the
        // spawned object standing there unrotated.
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.5f + 1e-4f);  // on the disc
        EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
        widest = std::max(widest, std::hypot(p.velocity.x, p.velocity.y));
    }
    // Sideways speed can reach sin 30 = 0.5 at the rim of the cone. More than 0.3 needs at least
    // one particle beyond about 17 degrees.
    EXPECT_GT(widest, 0.3f);  // it does spread, not just a jet
}

TEST_F(ParticleSystemTest, ChangedStartColourReachesOnlyNewParticles) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        // A half-second cycle brings the burst at time zero round again within the run below,
        // which gives two particles before the colour change and two after it.
        p.duration = 0.5f;
        p.rateOverTime = 0.0f;
        p.bursts = {ParticleBurst{0.0f, 2}};
        p.startColor = StartColor::constant(Color::red());
    });
    frames(1);
    ASSERT_EQ(ps.particleCount(), 2);
    ps.setStartColor(StartColor::constant(Color::green()));
    runFor(0.5f);
    ASSERT_EQ(ps.particleCount(), 4);
    // Particles are listed in the order of emission, so the first two are from before the change.
    // Each keeps the colour it was given at birth.
    EXPECT_EQ(ps.particles()[0].color, Color::red());
    EXPECT_EQ(ps.particles()[1].color, Color::red());
    EXPECT_EQ(ps.particles()[2].color, Color::green());
    EXPECT_EQ(ps.particles()[3].color, Color::green());
}

TEST_F(ParticleSystemTest, GradientStartColourFollowsTheCycle) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.duration = 1.0f;
        // A second cycle would start at red again and break the rising order checked below.
        p.looping = false;
        p.rateOverTime = 20.0f;
        p.startColor = StartColor::alongGradient(redToBlue());
    });
    runFor(1.2f);
    // A rate of 20 over one second gives 20 particles, and one may be lost at the edge of the
    // cycle.
    ASSERT_GE(ps.particleCount(), 19);
    const auto& all = ps.particles();
    // Blue stands for the cycle time at birth and the list is in emission order, so it must not
    // fall from one particle to the next.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i].color.b, all[i - 1].color.b);
    // Emissions are 0.05 s apart in a cycle of one second, so the first and last particles lie
    // close to the two ends of the gradient.
    EXPECT_LT(all.front().color.b, 0.1f);
    EXPECT_GT(all.back().color.b, 0.9f);
}

TEST_F(ParticleSystemTest, RandomStartColourComesFromTheGradient) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        p.rateOverTime = 0.0f;
        // All 300 are emitted at the same cycle time, so differences in colour cannot come from
        // the cycle as they do with alongGradient.
        p.bursts = {ParticleBurst{0.0f, 300}};
        p.startColor = StartColor::randomFrom(redToBlue());
    });
    frames(1);
    ASSERT_EQ(ps.particleCount(), 300);
    // Each extreme starts at the opposite end, so the first particle replaces both.
    float leastBlue = 1.0f, mostBlue = 0.0f;
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.color.r + p.color.b, 1.0f, 1e-4f);  // on the line from red to blue
        EXPECT_EQ(p.color.g, 0.0f);
        leastBlue = std::min(leastBlue, p.color.b);
        mostBlue = std::max(mostBlue, p.color.b);
    }
    // With even draws, the chance that none of 300 falls in the lowest tenth is 0.9 to the power
    // 300, about 2e-14, so this does not depend on a lucky seed.
    EXPECT_LT(leastBlue, 0.1f);
    EXPECT_GT(mostBlue, 0.9f);
}

TEST_F(ParticleSystemTest, PlayAndStopReachEverySystemBelowIncludingInactiveOnes) {
    auto still = [](ParticleSystem& p) {
        longLived(p);
        p.playOnAwake = false;
    };
    ParticleSystem& parent = spawn<ParticleSystem>(still, "Parent");
    engine::SceneObject& childObject = runtime.createObject("Child", &parent.transform());
    // Added without the setup used for the parent, so playOnAwake keeps its default here. The
    // explicit stops below put both lower systems in a known state.
    ParticleSystem& child = childObject.addComponent<ParticleSystem>();
    engine::SceneObject& hiddenObject = runtime.createObject("Hidden", &childObject.transform());
    hiddenObject.setActive(false);
    ParticleSystem& hidden = hiddenObject.addComponent<ParticleSystem>();
    child.stop();
    hidden.stop();
    ASSERT_FALSE(parent.isPlaying());

    // Passing false limits the call to this one system. The default argument used further down
    // includes the systems below it.
    parent.play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());

    parent.play();
    EXPECT_TRUE(child.isPlaying());
    // The playing state is set even though the object is inactive.
    EXPECT_TRUE(hidden.isPlaying());

    // Stopping goes down the hierarchy and not up: the hidden grandchild stops with the child,
    // while the parent plays on.
    child.stop();
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(ParticleSystemTest, InactiveObjectKeepsItsParticlesAndPlayRestartsTheCycle) {
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        // The cycle outlasts the run, so a second burst can come only from play() and not from
        // looping.
        p.duration = 10.0f;
        p.rateOverTime = 0.0f;
        p.bursts = {ParticleBurst{0.0f, 5}};
    });
    frames(10);
    ASSERT_EQ(ps.particleCount(), 5);
    const float age = ps.particles()[0].age;

    ps.object().setActive(false);
    frames(30);
    EXPECT_EQ(ps.particleCount(), 5);
    // Exact equality holds because an inactive system is not advanced at all: 30 frames add
    // nothing to the age.
    EXPECT_EQ(ps.particles()[0].age, age);

    ps.object().setActive(true);
    ps.play();
    frames(1);
    // The five kept particles remain and the restarted cycle fires its burst at time zero again,
    // so 5 + 5 = 10.
    EXPECT_EQ(ps.particleCount(), 10);  // the cycle's burst again
}

TEST_F(ParticleSystemTest, FinishedSystemDestroysItsObjectWhenAsked) {
    auto oneShot = [](bool destroy, bool playOnAwake) {
        // The flags are captured by value, because the outer call has returned by the time spawn
        // runs the inner function.
        return [=](ParticleSystem& p) {
            p.looping = false;
            p.duration = 0.2f;
            p.startLifetime = 0.3f;
            p.rateOverTime = 0.0f;
            p.bursts = {ParticleBurst{0.0f, 3}};
            p.destroyWhenFinished = destroy;
            p.playOnAwake = playOnAwake;
        };
    };
    // A Ref turns false once its object is destroyed, so it can still be tested afterwards, where
    // a plain reference would dangle.
    engine::Ref<engine::SceneObject> finishing = &spawn<ParticleSystem>(oneShot(true, true)).object();
    engine::Ref<engine::SceneObject> kept = &spawn<ParticleSystem>(oneShot(false, true)).object();
    engine::Ref<engine::SceneObject> neverPlayed = &spawn<ParticleSystem>(oneShot(true, false)).object();

    // At 0.25 s the cycle of 0.2 s is over but the particles live until 0.3 s. The object must
    // outlast the last of them, not just the emission.
    runFor(0.25f);
    ASSERT_TRUE(finishing);  // stopped emitting, particles still alive
    EXPECT_GT(finishing->getComponent<ParticleSystem>()->particleCount(), 0);
    runFor(0.2f);
    EXPECT_FALSE(finishing);
    EXPECT_TRUE(kept);
    // It also asks to be destroyed, but a system that never played does not count as finished.
    EXPECT_TRUE(neverPlayed);
}

TEST_F(ParticleSystemTest, GeometryIsCameraFacingQuadsFadingWithAge) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 5, -10});
    // The camera is turned about two axes, so quads laid out along the world axes would fail the
    // facing check.
    camera.transform().setEulerAngles({20, 30, 0});
    ParticleSystem& ps = spawn<ParticleSystem>([](ParticleSystem& p) {
        longLived(p);
        // With a lifetime of one second the age is also the fraction of life spent, which is why
        // the alpha check below can use 1 - age directly.
        p.startLifetime = 1.0f;
        p.startSize = 0.4f;
        p.rateOverTime = 0.0f;
        p.bursts = {ParticleBurst{0.0f, 1}};
        p.startColor = StartColor::constant(Color{1, 0.5f, 0.25f, 0.8f});
    });
    frames(30);  // about half a life
    ASSERT_EQ(ps.particleCount(), 1);
    const ParticleSystem::Particle& p = ps.particles()[0];

    engine::DynamicGeometry geometry;
    ps.buildGeometry(camera, geometry);
    ASSERT_EQ(geometry.vertices.size(), 4u);
    ASSERT_EQ(geometry.indices.size(), 6u);
    const Vec3 forward = camera.transform().forward();
    for (const auto& v : geometry.vertices) {
        // An offset with no component along the view direction puts the corner in the plane
        // through the particle that faces the camera.
        EXPECT_NEAR(dot(v.position - p.position, forward), 0.0f, 1e-4f);
        // Half the size is 0.2 and a corner lies on the diagonal, about 0.283 from the centre.
        EXPECT_NEAR(distance(v.position, p.position), 0.2f * std::sqrt(2.0f), 1e-4f);
        EXPECT_NEAR(v.color.a, 0.8f * (1.0f - p.age), 1e-4f);
        EXPECT_EQ(v.color.r, 1.0f);
    }
    // Offsets 0 and 3 are where the quad's two triangles start among its six indices.
    EXPECT_TRUE(counterClockwiseOnScreen(camera, geometry, 0));
    EXPECT_TRUE(counterClockwiseOnScreen(camera, geometry, 3));

    const engine::Bounds bounds = ps.worldBounds();
    EXPECT_NEAR(bounds.center().x, p.position.x, 1e-4f);
    // The bounds are computed without a camera, so they reach half the particle size, 0.2, from
    // its centre.
    EXPECT_NEAR(bounds.extents().y, 0.2f, 1e-4f);
}

// ---- content ----

class ParticleContentTest : public ParticleSystemTest {
protected:
    // Scene files name components by string, so the type must be registered before build() loads
    // one. The fixture is constructed anew for each test, which repeats the registration.
    ParticleContentTest() { engine::ComponentRegistry::instance().addComponent<ParticleSystem>("ParticleSystem"); }

    /// Builds a scene whose one object has a ParticleSystem with these fields.
    std::unique_ptr<engine::Scene> build(const std::string& fields) {
        // The fields are pasted in after a comma, so they must be a non-empty list of JSON members
        // without enclosing braces. Repeated calls write to the same path.
        folder.write("scenes/Fx.json", R"({"objects": [{"id": 1, "name": "Fx", "components": [{"type": "ParticleSystem", )" +
                                           fields + "}]}]}");
        // The library lives only for this call, so nothing it holds carries over to the next
        // build, and the returned scene has to outlive it.
        engine::ContentLibrary library(folder.path());
        return library.buildScene("Fx", -1);
    }

    testsupport::ScratchFolder folder{"effects"};  ///< holds the scene file
};

TEST_F(ParticleContentTest, ReadsEveryField) {
    // The second burst leaves out its time, which must then read as 0.
    auto scene = build(R"("duration": 2, "looping": false, "playOnAwake": false, "destroyWhenFinished": true,
        "startLifetime": 0.7, "startSpeed": 4, "startSize": 0.1, "gravityModifier": 1.5, "rateOverTime": 0,
        "bursts": [{"time": 0.5, "count": 12}, {"count": 3}], "coneAngle": 10, "shapeRadius": 0.3,
        "maxParticles": 50, "fadeOut": false, "materials": [],
        "startColor": {"mode": "RandomFromGradient",
                       "gradient": {"colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": [0, 0, 1], "time": 1}]}})");
    ASSERT_TRUE(scene);
    const auto* ps = scene->roots()[0]->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->duration, 2.0f);
    EXPECT_FALSE(ps->looping);
    EXPECT_FALSE(ps->playOnAwake);
    EXPECT_TRUE(ps->destroyWhenFinished);
    // 0.7 has no exact binary form and may pick up rounding on its way through the parser, whereas
    // values such as 2 and 0.5 can be compared exactly.
    EXPECT_FLOAT_EQ(ps->startLifetime, 0.7f);
    EXPECT_EQ(ps->startSpeed, 4.0f);
    EXPECT_FLOAT_EQ(ps->gravityModifier, 1.5f);
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[0].time, 0.5f);
    EXPECT_EQ(ps->bursts[0].count, 12);
    EXPECT_EQ(ps->bursts[1].time, 0.0f);
    EXPECT_EQ(ps->bursts[1].count, 3);
    EXPECT_EQ(ps->coneAngle, 10.0f);
    EXPECT_FLOAT_EQ(ps->shapeRadius, 0.3f);
    EXPECT_EQ(ps->maxParticles, 50);
    EXPECT_FALSE(ps->fadeOut);
    EXPECT_EQ(ps->startColor.mode, engine::StartColorMode::RandomFromGradient);
    EXPECT_EQ(ps->startColor.gradient.evaluate(1.0f), Color::blue());
}

TEST_F(ParticleContentTest, StartColourForms) {
    struct Case {
        std::string json;            ///< the "startColor" value
        engine::StartColorMode mode; ///< read back
        Color color;                 ///< at gradient time 0 (or the constant)
    };
    // A bare string is a constant colour, with alpha 0x80 read as 128/255. The mode may be a name
    // or a number, where 2 selects RandomFromGradient, and a gradient without keys evaluates to
    // white.
    const std::vector<Case> cases{
        {R"("#FF000080")", engine::StartColorMode::Color, Color{1, 0, 0, 128.0f / 255.0f}},
        {R"({"mode": "Color", "color": [0, 1, 0, 1]})", engine::StartColorMode::Color, Color::green()},
        {R"({"mode": "Gradient", "gradient": {"colorKeys": [{"color": [0, 0, 1], "time": 0}]}})",
         engine::StartColorMode::Gradient, Color::blue()},
        {R"({"mode": 2, "gradient": {}})", engine::StartColorMode::RandomFromGradient, Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto scene = build(R"("startColor": )" + c.json);
        ASSERT_TRUE(scene);
        const auto& start = scene->roots()[0]->getComponent<ParticleSystem>()->startColor;
        EXPECT_EQ(start.mode, c.mode);
        // The constant is compared in Color mode and the gradient in the other two.
        EXPECT_EQ(c.mode == engine::StartColorMode::Color ? start.color : start.gradient.evaluate(0.0f), c.color);
    }
}

TEST_F(ParticleContentTest, BadValuesNameTheFieldAndTheProblem) {
    struct Case {
        std::string fields;  ///< component members
        std::string says;    ///< part of the logged error
    };
    const std::vector<Case> cases{
        {R"("startColor": {"mode": "Rainbow"})", "unknown value \"Rainbow\""},
        {R"("startColor": {"mode": "Gradient"})", "needs a \"gradient\""},
        {R"("startColor": true)", "startColor"},
        {R"("bursts": [{"time": 0, "count": -1}])", "negative"},
        {R"("bursts": [5])", "expects a burst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new capture for each case, opened before the build, keeps an earlier case's messages
        // from satisfying this one.
        engine::log::Capture log;
        // One bad field fails the whole scene: the result is null, not a scene with defaults
        // filled in.
        EXPECT_FALSE(build(c.fields));
        EXPECT_TRUE(log.contains("scenes/Fx.json", engine::log::Level::error));
        EXPECT_TRUE(log.contains(c.says, engine::log::Level::error));
    }
}

}  // namespace
}  // namespace effectstest
