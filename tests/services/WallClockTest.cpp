/*
 * Pins the clock to a fixed time, puts the real source back, then checks the signed, fractional
 * gap between two times.
 */
#include "engine/services/WallClock.h"

#include <gtest/gtest.h>

using engine::WallClock;
using namespace std::chrono_literals;

namespace {

TEST(WallClockTest, SourceCanBeReplacedAndReset) {
    const auto fixed = std::chrono::system_clock::time_point(1798015850s + 123ms);
    // The lambda holds `fixed` by reference and the source is shared static state, so the reset
    // below has to run before this test returns.
    WallClock::setSource([&] { return fixed; });
    EXPECT_EQ(WallClock::now(), fixed);
    EXPECT_EQ(WallClock::now(), fixed);

    WallClock::resetSource();
    EXPECT_LT(std::abs(WallClock::secondsBetween(WallClock::now(), std::chrono::system_clock::now())), 5.0);
}

TEST(WallClockTest, SecondsBetweenKeepsFractionsAndDirection) {
    const auto from = std::chrono::system_clock::time_point(1798015850s);
    EXPECT_DOUBLE_EQ(WallClock::secondsBetween(from, from + 1500ms), 1.5);
    EXPECT_DOUBLE_EQ(WallClock::secondsBetween(from, from - 250ms), -0.25);
    EXPECT_NEAR(WallClock::secondsBetween(from, from + 1us), 1e-6, 1e-12);
    EXPECT_EQ(WallClock::secondsBetween(from, from), 0.0);
}

}  // namespace
