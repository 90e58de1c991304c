// Text helpers: floats as players read them, integer parsing.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Text.h"

namespace enginetest {
namespace {

struct FloatCase {
    const char* name;  ///< for the test name
    float value;       ///< to format
    // The limit on digits matters for values such as 1.0f / 3, which is stored as about
    // 0.33333334: seven digits give "0.3333333".
    const char* text;  ///< the shortest text that reads back within 7 digits

    friend void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, ShortestTextThatRoundTripsWithinSevenDigits) {
    EXPECT_EQ(engine::text::formatFloat(GetParam().value), GetParam().text);
}

// The small values must be written out in full, where a general format such as printf's %g would
// switch to an exponent (1.234e-05). Negative zero loses its sign, so a player never reads "-0".
INSTANTIATE_TEST_SUITE_P(Values, FormatFloatTest,
                         ::testing::Values(FloatCase{"wholeHundred", 100.0f, "100"}, FloatCase{"oneDecimal", 87.5f, "87.5"},
                                           FloatCase{"tenth", 0.1f, "0.1"}, FloatCase{"third", 1.0f / 3, "0.3333333"},
                                           FloatCase{"negative", -2.25f, "-2.25"}, FloatCase{"zero", 0.0f, "0"},
                                           FloatCase{"negativeZero", -0.0f, "0"}, FloatCase{"sevenDigits", 1234567.0f, "1234567"},
                                           FloatCase{"millions", 5000000.0f, "5000000"}, FloatCase{"twentieth", 0.05f, "0.05"},
                                           FloatCase{"smallNoExponent", 0.00001234f, "0.00001234"},
                                           FloatCase{"smallRoundsToTwoDigits", 0.000015f, "0.000015"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases above run under the suite name "Values/FormatFloatTest", so this plain TEST makes a
// suite of its own and does not clash with the fixture of the same name.
TEST(FormatFloatTest, UsesTheGivenDecimalSeparator) { EXPECT_EQ(engine::text::formatFloat(87.5f, ','), "87,5"); }

struct IntCase {
    const char* name;                    ///< for the test name
    const char* text;                    ///< to parse
    // An optional keeps a failed parse apart from a text that really says 0.
    std::optional<std::int32_t> value;   ///< nothing when it must fail

    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsOneSignedDecimalBetweenSpaces) {
    // The text is printed in quotes so that spaces, or an empty text, can be seen in a failure
    // message.
    EXPECT_EQ(engine::text::parseInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// The limits are tested on both sides. INT32_MIN has no positive counterpart, so reading the
// digits as a positive 32-bit number and negating it afterwards would not do. 5000000000 fits 64
// bits but would wrap to 705032704 in 32, and the twenty nines overflow 64 bits too. The other
// failing texts show that the whole text must be one number: a good start such as "12a" or "1.5"
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTest,
    ::testing::Values(IntCase{"plain", "42", 42}, IntCase{"negativeInSpaces", "  -17 ", -17}, IntCase{"plusSign", "+8", 8},
                      IntCase{"tabAndNewline", "\t7\n", 7}, IntCase{"largest", "2147483647", 2147483647},
                      IntCase{"smallest", "-2147483648", INT32_MIN}, IntCase{"empty", "", std::nullopt},
                      IntCase{"onlySpaces", "   ", std::nullopt}, IntCase{"tooBig", "5000000000", std::nullopt},
                      IntCase{"tooSmall", "-2147483649", std::nullopt},
                      IntCase{"farTooBig", "99999999999999999999", std::nullopt},
                      IntCase{"trailingLetter", "12a", std::nullopt}, IntCase{"twoNumbers", "1 2", std::nullopt},
                      IntCase{"lonePlus", "+", std::nullopt}, IntCase{"loneMinus", "-", std::nullopt},
                      IntCase{"plusMinus", "+-5", std::nullopt}, IntCase{"doubleMinus", "--5", std::nullopt},
                      IntCase{"hex", "0x10", std::nullopt}, IntCase{"fraction", "1.5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
