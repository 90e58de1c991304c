// The look of a frame read back from the picture: the pipeline settings (anti-aliasing, render
// scale), the sun's shadow, the sky and the fog.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "SkinRig.h"
#include "engine/core/Log.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Batch2D.h"
#include "engine/render/RenderPipelineSettings.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::RenderPipelineSettings;
using engine::Vec3;

/// Makes a pipeline asset the active one for a test, and puts the defaults back after it.
class PipelineTest : public PixelTest {
protected:
    void TearDown() override {
        RenderPipelineSettings::setActive(nullptr);
        PixelTest::TearDown();
    }
    void usePipeline(float renderScale, int msaaSamples, bool shadows = true) {
        auto settings = std::make_shared<RenderPipelineSettings>();
        settings->renderScale = renderScale;
        settings->msaaSamples = msaaSamples;
        settings->shadows = shadows;
        RenderPipelineSettings::setActive(settings);
    }
    /// Pixels that are neither the cube's red nor the sky: blended along the edges.
    int blendedPixels() const {
        int blended = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba p = pixel(x, y);
                const bool red = p.r > 250 && p.g < 5 && p.b < 5;
                if (!red && !looksLikeSky(p)) ++blended;
            }
        }
        return blended;
    }
    /// 2 × 2 blocks from the bottom-left corner whose four pixels are not all the same, over the
    /// rows [y0, y1).
    int unevenBlocks(int y0, int y1) const {
        int uneven = 0;
        for (int y = y0; y + 1 < y1; y += 2) {
            for (int x = 0; x + 1 < kWidth; x += 2) {
                const Rgba a = pixel(x, y);
                for (const Rgba& b : {pixel(x + 1, y), pixel(x, y + 1), pixel(x + 1, y + 1)}) {
                    if (a.r != b.r || a.g != b.g || a.b != b.b) {
                        ++uneven;
                        break;
                    }
                }
            }
        }
        return uneven;
    }
    /// An unlit red cube turned 30° about the view axis, so its edges cross pixels at a slant.
    void addSlantedCube() {
        addCamera(runtime, Vec3{0, 0, -3});
        engine::SceneObject& cube = addCube(Vec3{0, 0, 0}, material("Unlit", Color::red()));
        cube.transform().setRotation(engine::Quat::fromEuler(0, 0, 30));
    }
};

TEST_F(PipelineTest, EdgesAreBlendedWithMultisamplingOnlyAndSwitchingTheAssetChangesTheNextFrame) {
    addSlantedCube();
    usePipeline(1.0f, 1);
    draw();
    EXPECT_EQ(blendedPixels(), 0) << "one sample a pixel: each pixel is the cube or the sky";

    usePipeline(1.0f, 4);
    draw();
    const int edges = blendedPixels();
    EXPECT_GT(edges, 60) << "four samples: the slanted edges mix the cube with the sky";
    EXPECT_LT(edges, 600) << "only along the edges";

    // More samples than any driver offers: drawn with what it has, said once.
    engine::log::Capture log;
    usePipeline(1.0f, 1024);
    draw();
    draw();
    EXPECT_GT(blendedPixels(), 60);
    int lines = 0;
    for (const engine::log::Entry& e : log.entries()) lines += e.message.find("msaaSamples 1024") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

/// A full-width bar on the screen from pixel x = 41 up: an odd edge a half-size view could not hold.
class Bar : public engine::ScreenLayer {
public:
    int screenOrder() const override { return 0; }
    void drawScreen(engine::Batch2D& batch) override { batch.addQuad(engine::Rect{41, 0, 200, 11}, Color::green()); }
};

TEST_F(PipelineTest, HalfRenderScaleDrawsTheViewInTwoByTwoBlocksUnderASharpScreenLayer) {
    addSlantedCube();
    Bar bar;
    system->addScreenLayer(bar);
    usePipeline(1.0f, 1);
    draw();
    EXPECT_GT(unevenBlocks(12, kHeight), 20) << "full resolution: the edges cut through blocks";

    usePipeline(0.5f, 1);
    draw();
    EXPECT_EQ(unevenBlocks(12, kHeight), 0) << "half resolution: every view pixel covers a 2 x 2 block";
    EXPECT_TRUE(looksLikeSky(pixel(40, 5))) << pixel(40, 5);
    EXPECT_EQ(pixel(41, 5).g, 255) << "the screen layer keeps its own pixels";

    usePipeline(0.5f, 4);  // resolved at half size, then scaled
    draw();
    EXPECT_EQ(unevenBlocks(12, kHeight), 0);
    EXPECT_GT(blendedPixels(), 30);
    system->removeScreenLayer(bar);
}

/// A white floor, a box standing on it, and the sun low from the -x side, so the box's shadow
/// falls towards +x; seen from above and behind.
class ShadowTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        if (IsSkipped()) return;
        camera = &addCamera(runtime, Vec3{0, 6, -6});
        camera->transform().setRotation(engine::Quat::fromEuler(45, 0, 0));
        engine::SceneObject& floor = addCube(Vec3{0, -0.05f, 0}, material("Lit", Color::white()));
        floor.transform().setLocalScale(Vec3{12, 0.1f, 12});
        floorRenderer = floor.getComponent<engine::MeshRenderer>();
        engine::SceneObject& box = addCube(Vec3{0, 0.5f, 0}, material("Lit", Color{0.9f, 0.5f, 0.2f, 1}));
        boxRenderer = box.getComponent<engine::MeshRenderer>();
        sun = &addLight(runtime, Vec3{1, -1, 0});
    }
    /// The floor's brightness under a world point on it.
    int floorAt(float x, float z) const {
        const Vec3 p = camera->worldToScreenPoint(Vec3{x, 0, z});
        return brightness(pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }

    engine::Camera* camera = nullptr;
    engine::MeshRenderer* floorRenderer = nullptr;
    engine::MeshRenderer* boxRenderer = nullptr;
    engine::Light* sun = nullptr;
};

TEST_F(ShadowTest, TheBoxShadowsTheFloorFromItsFootAwayFromTheSunAndNowhereElse) {
    usePipeline(1.0f, 4, true);
    draw();
    const int open = floorAt(-2.5f, 0);  // on the sun's side of the box
    EXPECT_GT(open, 500) << "the lit floor is bright";
    EXPECT_NEAR(floorAt(3.5f, 0), open, 4) << "past the shadow's end, lit as before: no acne";
    EXPECT_NEAR(floorAt(0, 2.5f), open, 4) << "beside the box, lit";
    for (float x : {0.7f, 1.0f, 1.3f}) {
        EXPECT_LT(floorAt(x, 0), open - 150) << "in the shadow at x = " << x << " (0.7: at the box's foot, no gap)";
    }
}

TEST_F(ShadowTest, ASkinnedMeshCastsWhereItsBonesPutIt) {
    usePipeline(1.0f, 4, true);
    boxRenderer->object().setActive(false);
    SkinRig rig = makeSkinRig(runtime, material("Lit", Color::white()));
    rig.body->transform().setRotation(engine::Quat::fromEuler(0, 90, 0));  // its quads face the sun
    draw();
    const int open = floorAt(-2.5f, 0);
    EXPECT_LT(floorAt(0.5f, 0), open - 150) << "at rest it shadows the floor beside it";
    EXPECT_NEAR(floorAt(0.5f, 2.5f), open, 4);

    rig.root->setPosition(Vec3{0, 0, 2.5f});  // the bones move, the renderer's object stays
    draw();
    EXPECT_EQ(system->stats().shadowMapsKept, 1) << "the floor's map is kept: only the bones moved";
    EXPECT_NEAR(floorAt(0.5f, 0), open, 4) << "nothing left at its rest place";
    EXPECT_LT(floorAt(0.5f, 2.5f), open - 150) << "the shadow went with the bones";
}

// The casters that stand still are drawn into the sun's map once: a frame in which none of them
// moved keeps it and draws the same picture; one in which the box moved draws it again, with
// the shadow where the box now stands.
TEST_F(ShadowTest, TheMapIsKeptWhileNothingInItMovesAndDrawnAgainWhenTheBoxMoves) {
    usePipeline(1.0f, 4, true);
    draw();
    EXPECT_EQ(system->stats().shadowMapsKept, 0);
    const std::vector<std::uint8_t> first = picture();
    draw();
    EXPECT_EQ(system->stats().shadowMapsKept, 1);
    EXPECT_GT(system->stats().shadowTriangles, 0) << "the kept map still holds the casters";
    EXPECT_TRUE(picture() == first) << "a kept map draws the same picture";

    boxRenderer->transform().setPosition(Vec3{0, 0.5f, 3});
    draw();
    EXPECT_EQ(system->stats().shadowMapsKept, 0) << "the box moved: the map is drawn again";
    const int open = floorAt(-2.5f, 0);
    EXPECT_NEAR(floorAt(1.0f, 0), open, 4) << "no shadow left where the box stood";
    EXPECT_LT(floorAt(1.0f, 3), open - 150) << "the shadow is where the box stands now";
}

struct ShadowCase {
    const char* name;
    bool pipelineShadows;  ///< RenderPipelineSettings::shadows
    bool lightShadows;     ///< Light::shadows
    bool boxCasts;         ///< the box's castShadows
    bool floorReceives;    ///< the floor's receiveShadows
};

class NoShadow : public ShadowTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(NoShadow, TheFloorBehindTheBoxIsLitLikeTheOpenFloor) {
    const ShadowCase& c = GetParam();
    usePipeline(1.0f, 4, c.pipelineShadows);
    sun->shadows = c.lightShadows;
    boxRenderer->castShadows = c.boxCasts;
    floorRenderer->receiveShadows = c.floorReceives;
    draw();
    const int open = floorAt(-2.5f, 0);
    for (float x : {0.7f, 1.0f, 1.3f}) EXPECT_NEAR(floorAt(x, 0), open, 4) << "at x = " << x;
}

INSTANTIATE_TEST_SUITE_P(Switches, NoShadow,
                         ::testing::Values(ShadowCase{"shadowsOffInThePipeline", false, true, true, true},
                                           ShadowCase{"shadowsOffOnTheSun", true, false, true, true},
                                           ShadowCase{"boxDoesNotCast", true, true, false, true},
                                           ShadowCase{"floorDoesNotReceive", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Channel distance between a pixel and a colour (0..255 a channel).
int distanceTo(const Rgba& p, const Color& c) {
    auto channel = [](int v, float f) { return std::abs(v - static_cast<int>(std::lround(f * 255.0f))); };
    return std::max({channel(p.r, c.r), channel(p.g, c.g), channel(p.b, c.b)});
}

struct FogCase {
    const char* name;
    engine::FogMode mode;
    float density;       ///< exponential
    bool farIsHorizon;   ///< the far cube reads as the horizon colour
};

class Fog : public PipelineTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(Fog, AFarCubeFadesIntoTheHorizonColourAndANearOneKeepsItsOwn) {
    const FogCase& c = GetParam();
    usePipeline(1.0f, 1);
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, 0});
    camera.farClipPlane = 1000;
    auto& air = runtime.createObject("Atmosphere").addComponent<engine::Atmosphere>();
    air.horizonColor = Color{0.9f, 0.6f, 0.3f, 1};
    air.zenithColor = Color{0.2f, 0.1f, 0.5f, 1};
    air.fog = c.mode;
    air.fogStart = 10;
    air.fogEnd = 100;
    air.fogDensity = c.density;
    addCube(Vec3{0, 0, 300}, material("Unlit", Color::red()), 60.0f);  // fills the centre, 270 m away
    addCube(Vec3{-2, 0, 5}, material("Unlit", Color::red()), 1.0f);    // left of centre, 4.5 m away
    draw();
    // The near cube's face, 4.9 m away: before linear fog starts, a little into exponential fog.
    const Vec3 face{-2, 0, 4.5f};
    const Vec3 nearCube = camera.worldToScreenPoint(face);
    const float d = engine::length(face);
    const float share = c.mode == engine::FogMode::Exponential ? 1.0f - std::exp(-c.density * d) : 0.0f;
    const Color expected{1.0f + (air.horizonColor.r - 1.0f) * share, air.horizonColor.g * share, air.horizonColor.b * share, 1};
    EXPECT_LE(distanceTo(pixel(static_cast<int>(nearCube.x), static_cast<int>(nearCube.y)), expected), 3);
    const int far = distanceTo(centre(), air.horizonColor);
    if (c.farIsHorizon) {
        EXPECT_LE(far, 3) << centre();
    } else {
        EXPECT_LE(distanceTo(centre(), Color::red()), 3) << centre();
    }
    // The sky: the horizon colour at and below the horizon (left of the far cube), the zenith
    // colour straight up.
    EXPECT_LE(distanceTo(pixel(2, kHeight / 2 - 10), air.horizonColor), 3) << pixel(2, kHeight / 2 - 10);
    camera.transform().setRotation(engine::Quat::fromEuler(-90, 0, 0));
    draw();
    EXPECT_LE(distanceTo(centre(), air.zenithColor), 3) << centre();
}

INSTANTIATE_TEST_SUITE_P(Modes, Fog,
                         ::testing::Values(FogCase{"linear", engine::FogMode::Linear, 0.0f, true},
                                           FogCase{"exponential", engine::FogMode::Exponential, 0.05f, true},
                                           FogCase{"off", engine::FogMode::Off, 0.05f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
