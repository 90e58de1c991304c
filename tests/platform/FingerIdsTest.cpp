/*
 * Drives one id table through presses, repeats, releases and a full clear, each expected id
 * following from the calls before it.
 */
#include <gtest/gtest.h>

#include "engine/platform/FingerIds.h"

namespace {

TEST(FingerIds, SmallIdsStableWhileDownAndReusedSmallestFirst) {
    engine::FingerIds ids;
    EXPECT_EQ(ids.press(900000000001), 1);
    EXPECT_EQ(ids.press(-7), 2);
    EXPECT_EQ(ids.press(42), 3);
    EXPECT_EQ(ids.press(-7), 2);  // already down: same id
    EXPECT_EQ(ids.release(900000000001), 1);
    EXPECT_EQ(ids.release(900000000001), std::nullopt);
    EXPECT_EQ(ids.find(42), 3);
    EXPECT_EQ(ids.press(5), 1);   // the smallest free id
    EXPECT_EQ(ids.press(6), 4);
    // Ids 1 to 4 are held by 5, -7, 42 and 6.
    EXPECT_EQ(ids.releaseAll().size(), 4u);
    EXPECT_EQ(ids.find(42), std::nullopt);
    EXPECT_EQ(ids.press(42), 1);
}

}  // namespace
