// The state hash is plain FNV-1a 64 with a fixed byte order, so a hash written by one build or
// machine can be compared with one from another.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/StateHash.h"

namespace {

std::string hashOfBytes(const std::string& bytes) {
    engine::StateHash h;
    for (char c : bytes) h.addByte(static_cast<std::uint8_t>(c));
    return h.hex();
}

TEST(StateHashTest, BytesGiveThePublishedFnv1a64Values) {
    struct Case {
        const char* bytes;
        const char* hex;
    };
    const Case cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},
        {"foobar", "85944171f73967e8"},
    };
    for (const Case& c : cases) EXPECT_EQ(hashOfBytes(c.bytes), c.hex) << "\"" << c.bytes << "\"";
}

TEST(StateHashTest, NumbersGoInAsTheirBitsLeastSignificantByteFirst) {
    engine::StateHash h;
    h.add(1.0f);                  // 00 00 80 3f
    h.add(0.5);                   // 00 00 00 00 00 00 e0 3f
    h.add(std::int64_t{-2});      // fe ff ff ff ff ff ff ff
    EXPECT_EQ(h.hex(), "1e84fbb87c35790c");

    engine::StateHash plus;
    engine::StateHash minus;
    plus.add(0.0f);
    minus.add(-0.0f);
    EXPECT_NE(plus.value(), minus.value()) << "raw bits: −0 and +0 are different states";
}

}  // namespace
