// Trails: points laid by movement, ageing in scaled time, fading on after the object stops, and
// the camera-facing ribbon.

#include <cmath>

#include <gtest/gtest.h>

#include "EffectsTest.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"

namespace effectstest {
namespace {

using engine::TrailRenderer;
using engine::Vec3;

// Checks a trail through the list of points it keeps and the ribbon it builds from them. The tests
// move the trail's object frame by frame, then read points() for spacing, order and age, or call
// buildGeometry() with a camera and inspect the vertices and indices. Points run from the oldest
// at the front to the newest at the back, and the ribbon's vertex pairs follow the same order.
// trail() and move() supply the shared setup, so the numeric bounds in the tests rest on its 0.5 s
// lifetime, 0.2 width and 0.1 spacing.
class TrailRendererTest : public EffectsTest {
protected:
    TrailRenderer& trail() {
        return spawn<TrailRenderer>([](TrailRenderer& t) {
            t.time = 0.5f;
            t.width = 0.2f;
            t.minVertexDistance = 0.1f;
        });
    }
    /// Moves the trail's object along +X by `step` each frame.
    void move(TrailRenderer& t, int count, float step) {
        for (int i = 0; i < count; ++i) {
            t.transform().translate({step, 0, 0});
            frames(1);
        }
    }
};

TEST_F(TrailRendererTest, PointsAreLaidEveryMinVertexDistance) {
    TrailRenderer& t = trail();
    move(t, 20, 0.04f);  // 0.8 m
    // 0.8 m at 0.1 m spacing allows at most eight gaps, so nine points. Points laid only on whole
    // 0.04 m steps fall every third frame, 0.12 m apart, which makes six gaps and seven points.
    ASSERT_GE(t.points().size(), 7u);
    ASSERT_LE(t.points().size(), 9u);
    for (std::size_t i = 1; i < t.points().size(); ++i) {
        EXPECT_GE(distance(t.points()[i - 1].position, t.points()[i].position), 0.1f - 1e-5f);
        EXPECT_GT(t.points()[i - 1].age, t.points()[i].age);  // oldest first
    }

    // Five more steps cover 0.2 m, enough for a new point if emission went on. The count may still
    // drop as old points expire, hence at most rather than equal.
    t.emitting = false;
    const std::size_t laid = t.points().size();
    move(t, 5, 0.04f);
    EXPECT_LE(t.points().size(), laid);
}

class TrailAgeTest : public TrailRendererTest, public ::testing::WithParamInterface<float> {};

TEST_P(TrailAgeTest, PointsLiveTimeScaledSecondsAfterTheObjectStops) {
    const float scale = GetParam();
    runtime.time().setTimeScale(scale);
    TrailRenderer& t = trail();
    move(t, 10, 0.05f);
    ASSERT_FALSE(t.points().empty());
    // The newest point has already aged a little, so it has 0.5 - newest scaled seconds left.
    // Dividing by the scale turns that into the time runFor() takes: with an age of 0 at scale
    // 0.5, 1 s remains, and the wait stops 0.05 s short of it.
    const float newest = t.points().back().age;

    // Stopped: no new points, the old ones age out 0.5 scaled seconds after they were laid.
    runFor((0.5f - newest) / scale - 0.05f);
    EXPECT_FALSE(t.points().empty());
    runFor(0.1f);
    // The second wait ends 0.05 s past the expiry. A single young point is accepted as well as an
    // empty list, but a leftover of 0.2 s or older fails.
    EXPECT_TRUE(t.points().empty() || (t.points().size() == 1 && t.points()[0].age < 0.2f));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, TrailAgeTest, ::testing::Values(1.0f, 0.5f), [](const auto& info) {
    // Test names may not contain a dot, so the scale is written as a whole percentage: 0.5 becomes
    // timeScale50percent.
    return "timeScale" + std::to_string(static_cast<int>(info.param * 100)) + "percent";
});

TEST_F(TrailRendererTest, RibbonFacesTheCameraTapersAndFadesToTheTail) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0.5f, 0, -5});
    TrailRenderer& t = trail();
    t.color = engine::Color{1, 1, 0, 1};
    move(t, 25, 0.04f);
    const std::size_t n = t.points().size();
    ASSERT_GE(n, 3u);

    engine::DynamicGeometry g;
    t.buildGeometry(camera, g);
    ASSERT_GE(g.vertices.size(), 2 * n);
    // Each pair of neighbouring vertex pairs spans one quad of two triangles: 18 vertices are 9
    // pairs, 8 quads and 48 indices.
    ASSERT_EQ(g.indices.size(), (g.vertices.size() / 2 - 1) * 6);
    const auto width = [&](std::size_t pair) { return distance(g.vertices[2 * pair].position, g.vertices[2 * pair + 1].position); };
    // Pair 0 is the tail and the last pair is the head, next to the object.
    const std::size_t head = g.vertices.size() / 2 - 1;
    EXPECT_EQ(g.vertices[0].color.a, 0.0f);
    EXPECT_GT(g.vertices[2 * head].color.a, 0.85f);
    EXPECT_LT(width(0), width(head));
    EXPECT_GT(width(head), 0.2f * 0.85f);
    // Green stays at full strength along the whole ribbon, so the fade lies in alpha and does not
    // darken the colour.
    for (const auto& v : g.vertices) EXPECT_EQ(v.color.g, 1.0f);
    // Moving along X seen from -Z: the ribbon is spread along Y, square to the view.
    EXPECT_NEAR(g.vertices[2 * head].position.z, g.vertices[2 * head + 1].position.z, 1e-4f);
    for (std::size_t i = 0; i < g.indices.size(); i += 3) EXPECT_TRUE(counterClockwiseOnScreen(camera, g, i)) << i;
}

TEST_F(TrailRendererTest, KeepsFadingAfterTheObjectStops) {
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 0, -5});
    TrailRenderer& t = trail();
    move(t, 10, 0.05f);
    // Starts above the full alpha of 1, so the first round passes and each later one must be
    // strictly dimmer.
    float lastAlpha = 2.0f;
    for (int i = 0; i < 4; ++i) {
        // buildGeometry() appends, so each round needs a fresh buffer; otherwise the brighter
        // vertices of earlier rounds would hide the fade.
        engine::DynamicGeometry g;
        t.buildGeometry(camera, g);
        ASSERT_FALSE(g.vertices.empty());
        float brightest = 0.0f;
        for (const auto& v : g.vertices) brightest = std::max(brightest, v.color.a);
        EXPECT_LT(brightest, lastAlpha);
        lastAlpha = brightest;
        frames(4);
    }
    runFor(0.5f);
    engine::DynamicGeometry g;
    t.buildGeometry(camera, g);
    EXPECT_TRUE(g.vertices.empty());
}

TEST_F(TrailRendererTest, LongRibbonsAppendedToOneBufferStayCentredOnTheirPoints) {
    // A trail of some fifty points, bending, drawn after another ribbon in the same buffer: each
    // pair of vertices straddles its point square to the view, and the triangles use the
    // ribbon's own vertices, whatever the buffer held before.
    engine::Camera& camera = runtime.createObject("Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({1, 1, -6});
    TrailRenderer& shortTrail = trail();
    TrailRenderer& longTrail = spawn<TrailRenderer>([](TrailRenderer& t) {
        // The long life keeps early points alive through all fifty frames, and each step is about
        // 0.1 m or more, so nearly every frame lays a point.
        t.time = 2.0f;
        t.width = 0.2f;
        t.minVertexDistance = 0.1f;
    });
    for (int i = 0; i < 50; ++i) {
        shortTrail.transform().translate({0.04f, 0, 0});
        longTrail.transform().translate({0.1f, 0.03f * std::sin(0.3f * static_cast<float>(i)), 0});
        frames(1);
    }
    ASSERT_GE(longTrail.points().size(), 40u);

    engine::DynamicGeometry alone;
    longTrail.buildGeometry(camera, alone);
    engine::DynamicGeometry shared;
    shortTrail.buildGeometry(camera, shared);
    const std::size_t firstVertex = shared.vertices.size(), firstIndex = shared.indices.size();
    // With nothing in front of the long ribbon, the offset would be zero and the index comparison
    // below would prove nothing.
    ASSERT_GT(firstVertex, 0u);
    longTrail.buildGeometry(camera, shared);

    ASSERT_EQ(shared.vertices.size() - firstVertex, alone.vertices.size());
    ASSERT_EQ(shared.indices.size() - firstIndex, alone.indices.size());
    // Indices must be shifted by the vertices already present: after 20 earlier vertices, index 3
    // of the lone ribbon becomes 23.
    for (std::size_t k = 0; k < alone.indices.size(); ++k)
        ASSERT_EQ(shared.indices[firstIndex + k], alone.indices[k] + firstVertex) << "index " << k;
    const auto& points = longTrail.points();
    const Vec3 eye = camera.transform().position();
    for (std::size_t pair = 0; pair < points.size(); ++pair) {
        const auto& a = shared.vertices[firstVertex + 2 * pair];
        const auto& b = shared.vertices[firstVertex + 2 * pair + 1];
        const Vec3 p = points[pair].position;
        EXPECT_LT(distance((a.position + b.position) * 0.5f, p), 1e-5f) << "pair " << pair;
        const Vec3 across = b.position - a.position;
        // A pair tapered to almost no width has no usable direction to normalise, so only its
        // centre is checked.
        if (length(across) > 1e-4f) {
            EXPECT_NEAR(dot(normalized(across), normalized(eye - p)), 0.0f, 1e-4f) << "pair " << pair;
        }
        EXPECT_EQ(a.position.x, alone.vertices[2 * pair].position.x) << "pair " << pair;
    }
}

}  // namespace
}  // namespace effectstest
