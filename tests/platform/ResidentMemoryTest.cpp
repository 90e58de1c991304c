// The resident set the platform reads is memory held in RAM: it grows by about what the
// process writes into fresh pages, and not by what it only reserves.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/platform/ResidentMemory.h"

namespace platformtest {
namespace {

TEST(ResidentMemory, GrowsByThePagesWrittenNotByThoseOnlyReserved) {
    constexpr std::size_t kBlock = 64u << 20;
    const std::optional<std::uint64_t> before = engine::residentBytes();
    ASSERT_TRUE(before.has_value()) << "this system tells the resident set";
    // Reserved but untouched: the pages are not in RAM yet.
    std::unique_ptr<char[]> block(new char[kBlock]);
    const std::uint64_t reserved = engine::residentBytes().value();
    EXPECT_LT(reserved, *before + kBlock / 4);
    std::memset(block.get(), 1, kBlock);
    const std::uint64_t written = engine::residentBytes().value();
    EXPECT_GE(written, reserved + kBlock * 3 / 4) << "writing 64 MiB brings them in";
    EXPECT_EQ(block[kBlock - 1], 1);
}

}  // namespace
}  // namespace platformtest
