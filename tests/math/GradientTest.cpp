/*
 * Checks that a gradient blends two independent key lists, one for colour and one for alpha, and
 * joins the results. Where a list is empty the gradient falls back to white or to full opacity.
 * Before the first key and after the last, the end values hold.
 */
#include <gtest/gtest.h>

#include "engine/math/Gradient.h"

namespace engine {
namespace {

void expectColor(const Color& expected, const Color& actual) {
    EXPECT_NEAR(expected.r, actual.r, 1e-5f);
    EXPECT_NEAR(expected.g, actual.g, 1e-5f);
    EXPECT_NEAR(expected.b, actual.b, 1e-5f);
    EXPECT_NEAR(expected.a, actual.a, 1e-5f);
}

TEST(Gradient, SolidIsOpaqueWhateverTheColoursAlpha) {
    const Gradient g = Gradient::solid(Color{0.2f, 0.4f, 0.6f, 0.1f});
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) expectColor(Color{0.2f, 0.4f, 0.6f, 1.0f}, g.evaluate(t));
}

TEST(Gradient, NoKeysIsOpaqueWhite) { expectColor(Color::white(), Gradient{}.evaluate(0.3f)); }

TEST(Gradient, BlendsColourAndAlphaSeparatelyAndHoldsOutside) {
    Gradient g;
    // Unsorted on purpose, and the colour keys' own alpha must not leak through.
    g.colorKeys = {{Color{0, 0, 1, 0}, 1.0f}, {Color{1, 0, 0, 0}, 0.0f}};
    g.alphaKeys = {{0.0f, 0.5f}, {1.0f, 0.0f}};
    // A quarter of the way from red to blue leaves 0.75 red. Alpha falls from 1 at time 0 to 0 at
    // time 0.5, so it is halfway down here.
    expectColor(Color{0.75f, 0, 0.25f, 0.5f}, g.evaluate(0.25f));
    expectColor(Color{0.25f, 0, 0.75f, 0.0f}, g.evaluate(0.75f));
    expectColor(Color{1, 0, 0, 1}, g.evaluate(-3.0f));
    expectColor(Color{0, 0, 1, 0}, g.evaluate(4.0f));
    expectColor(Color{0.5f, 0, 0.5f, 0.0f}, g.evaluate(0.5f));
}

TEST(Gradient, ColourKeysOnlyStayOpaque) {
    Gradient g;
    g.colorKeys = {{Color::black(), 0.2f}, {Color::white(), 0.6f}};
    // Time 0.4 is midway between the keys at 0.2 and 0.6.
    expectColor(Color{0.5f, 0.5f, 0.5f, 1.0f}, g.evaluate(0.4f));
    expectColor(Color::black(), g.evaluate(0.1f));
}

}  // namespace
}  // namespace engine
