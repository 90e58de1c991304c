// The demo grid: where the cells rest, how their copies are tinted, and how they bob.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "VisualTest.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/props/generator.h"

namespace {

using Tarvex::Runtime::DebugSystem::generator;

// Builds small grids with the generator and checks where each cell rests, how it bobs, and which
// material it shows. Each test configures the component while its object is inactive, then runs a
// frame so that startup fills the cell lists before the first update moves them. The lists of
// objects and rest positions share one row-major index, which the tests use to pair a cell with
// its expected values.
class Grid : public visualtest::VisualTest {
protected:
    generator& grid(int w, int h, bool sameMaterial = false) {
        engine::SceneObject& o = inactiveObject("Generator");
        auto& g = o.addComponent<generator>();
        g.m_material = {base};
        g.m_w = w;
        g.m_h = h;
        g.m_sameMaterial = sameMaterial;
        g.m_castShadows = false;
        o.setActive(true);
        return g;
    }
    static engine::Renderer& rendererOf(const generator& g, std::size_t cell) {
        return *g.m_objs.at(cell)->getComponent<engine::Renderer>();
    }

    std::shared_ptr<engine::Material> base = std::make_shared<engine::Material>();  ///< the one material to pick
};

TEST_F(Grid, RowsRestAroundTheCentreAndBobWithThePhaseOfTheirCell) {
    generator& g = grid(4, 2);
    frame();  // started(), then the first update
    ASSERT_EQ(g.m_objs.size(), 8u);
    // The first cell sits at minus half the width and the rest follow one unit apart: 4 / 2 gives
    // -2, -1, 0, 1, so no cell lies at +2.
    const float xs[] = {-2, -1, 0, 1};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            const std::size_t e = static_cast<std::size_t>(i * 4 + j);
            EXPECT_EQ(g.m_pos[e], (engine::Vec3{xs[j], 0, i == 0 ? -1.0f : 0.0f})) << "cell " << e;
            // Two radians per second after one 0.02 s frame, plus a shift per row and column. Cell
            // 5 (row 1, column 1) gets 0.04 + 0.25 + 0.373 = 0.663, a height of about 0.615.
            const float phase = 2.0f * 0.02f + 0.25f * static_cast<float>(i) + 0.373f * static_cast<float>(j);
            const engine::Vec3 p = g.m_objs[e]->transform().position();
            EXPECT_FLOAT_EQ(p.x, xs[j]);
            EXPECT_NEAR(p.y, std::sin(phase), 1e-5f) << "cell " << e;
        }
    }
}

TEST_F(Grid, OddSizesCentreOnHalfCells) {
    generator& g = grid(3, 1);
    frame();
    ASSERT_EQ(g.m_pos.size(), 3u);
    EXPECT_EQ(g.m_pos[0], (engine::Vec3{-1.5f, 0, -0.5f}));
    EXPECT_EQ(g.m_pos[2], (engine::Vec3{0.5f, 0, -0.5f}));
}

TEST_F(Grid, TintedCopiesStepTheHueByTenOverTheCellCount) {
    generator& g = grid(4, 2);
    frame();
    // The hue step is 10 / 8 = 1.25 and only the fraction counts: cell 1 has 0.25, cell 3 has 3.75
    // and so 0.75, and cell 4 has 5 and so 0 again.
    const float hues[] = {0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f};
    for (std::size_t e = 0; e < 8; ++e) {
        engine::Renderer& r = rendererOf(g, e);
        ASSERT_NE(r.material(), nullptr);
        EXPECT_NE(r.material(), base.get()) << "a copy per cell";
        const engine::Color expected = engine::hsvToRgb(hues[e], 0.7f, 1.0f);
        EXPECT_EQ(r.material()->getColor("_Color"), expected) << "cell " << e;
        EXPECT_EQ(r.material()->getColor("_BaseColor"), expected) << "cell " << e;
        EXPECT_FALSE(r.useLightProbes);
        EXPECT_FALSE(r.useReflectionProbes);
        EXPECT_FALSE(r.castShadows);
        EXPECT_TRUE(r.receiveShadows);
    }
    EXPECT_FALSE(base->hasColor("_BaseColor")) << "the source material is left alone";
}

TEST_F(Grid, SameMaterialSharesTheFirstEntry) {
    generator& g = grid(3, 1, true);
    frame();
    for (std::size_t e = 0; e < 3; ++e) EXPECT_EQ(rendererOf(g, e).materials.front(), base);
}

TEST_F(Grid, AnEmptyGridMakesNothing) {
    const std::size_t rootsBefore = runtime.activeScene().roots().size();
    generator& wide = grid(0, 5);
    generator& tall = grid(5, 0);
    frames(3);
    EXPECT_TRUE(wide.m_objs.empty());
    EXPECT_TRUE(tall.m_objs.empty());
    // The clock stays at zero over three frames because an empty grid's update does not advance
    // it.
    EXPECT_EQ(wide.m_clock, 0.0f);
    EXPECT_EQ(runtime.activeScene().roots().size(), rootsBefore + 2) << "only the two generators";
}

}  // namespace
