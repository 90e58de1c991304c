/*
 * Checks conversion of float colours to eight hex digits in red, green, blue, alpha order,
 * conversion from hue, saturation and value, and colour arithmetic. Hex output is compared as
 * exact text, so one step of rounding in a channel fails the test. Hue results get a small
 * tolerance instead.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"

namespace engine {
namespace {

TEST(Color, ToHex8RoundsHalvesToEven) {
    EXPECT_EQ(toHex8(Color::white()) + toHex8(Color{0.5f, 0.5f, 0.5f, 0.5f}), "FFFFFFFF80808080");
    EXPECT_EQ(toHex8(Color::clear()), "00000000");
    EXPECT_EQ(toHex8(Color::green()), "00FF00FF");
    // 0.5 / 255 and 2.5 / 255 land on exact halves: 0.5 -> 0, 2.5 -> 2 (even), 1.5 -> 2.
    EXPECT_EQ(toHex8(Color{0.5f / 255.0f, 2.5f / 255.0f, 1.5f / 255.0f, 1.0f}), "000202FF");
    // Scaled by 255 these are 51, 153, 1 and 191.25, which gives 33, 99, 01 and BF.
    EXPECT_EQ(toHex8(Color{0.2f, 0.6f, 1.0f / 255.0f, 0.75f}), "339901BF");
}

TEST(Color, ToHex8ClampsOutOfRange) {
    EXPECT_EQ(toHex8(Color{2.0f, -1.0f, 1.001f, -0.0f}), "FF00FF00");
}

TEST(Color, HsvToRgb) {
    struct Case {
        float h, s, v;
        Color expected;
    };
    // Hue is a fraction of a full turn, so 1 comes back to red. With zero saturation the hue has
    // no effect.
    const Case cases[] = {
        {0.0f, 1, 1, Color::red()},          {1.0f / 3.0f, 1, 1, Color::green()}, {2.0f / 3.0f, 1, 1, Color::blue()},
        {1.0f, 1, 1, Color::red()},          {0.5f, 1, 1, Color{0, 1, 1}},        {0.25f, 0, 0.5f, Color::grey()},
        {1.0f / 6.0f, 1, 1, Color{1, 1, 0}}, {0.0f, 1, 0, Color::black()},
    };
    for (const Case& c : cases) {
        const Color got = hsvToRgb(c.h, c.s, c.v);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << "h " << c.h;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << "h " << c.h;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << "h " << c.h;
        EXPECT_EQ(got.a, 1.0f);
    }
}

TEST(Color, LerpAndTint) {
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), Color::grey());
    // The blend factor is clamped to 1, so 3 does not overshoot white.
    EXPECT_EQ(lerp(Color::black(), Color::white(), 3.0f), Color::white());
    EXPECT_EQ(Color::grey() * Color::red(), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
