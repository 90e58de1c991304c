// Text helpers: floats as players read them, integer parsing.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Text.h"

namespace enginetest {
namespace {

struct FloatCase {
    float value;       ///< to format
    const char* text;  ///< the shortest text that reads back within 7 digits
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, ShortestTextThatRoundTripsWithinSevenDigits) {
    EXPECT_EQ(engine::text::formatFloat(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFloatTest,
                         ::testing::Values(FloatCase{100.0f, "100"}, FloatCase{87.5f, "87.5"}, FloatCase{0.1f, "0.1"},
                                           FloatCase{1.0f / 3, "0.3333333"}, FloatCase{-2.25f, "-2.25"},
                                           FloatCase{0.0f, "0"}, FloatCase{-0.0f, "0"}, FloatCase{1234567.0f, "1234567"},
                                           FloatCase{5000000.0f, "5000000"}, FloatCase{0.05f, "0.05"},
                                           FloatCase{0.00001234f, "0.00001234"}, FloatCase{0.000015f, "0.000015"}));

TEST(FormatFloatTest, UsesTheGivenDecimalSeparator) { EXPECT_EQ(engine::text::formatFloat(87.5f, ','), "87,5"); }

struct IntCase {
    const char* text;                    ///< to parse
    std::optional<std::int32_t> value;   ///< nothing when it must fail
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsOneSignedDecimalBetweenSpaces) {
    EXPECT_EQ(engine::text::parseInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTest,
    ::testing::Values(IntCase{"42", 42}, IntCase{"  -17 ", -17}, IntCase{"+8", 8}, IntCase{"\t7\n", 7},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN}, IntCase{"", std::nullopt},
                      IntCase{"   ", std::nullopt}, IntCase{"5000000000", std::nullopt},
                      IntCase{"-2147483649", std::nullopt}, IntCase{"99999999999999999999", std::nullopt},
                      IntCase{"12a", std::nullopt}, IntCase{"1 2", std::nullopt}, IntCase{"+", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"+-5", std::nullopt}, IntCase{"--5", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"1.5", std::nullopt}));

}  // namespace
}  // namespace enginetest
