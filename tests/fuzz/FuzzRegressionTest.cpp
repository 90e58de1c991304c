// Every seed of the fuzzers and every input a fuzzer once broke a loader with goes through the
// same feed function the fuzzer calls: no crash, no escaping exception, no broken promise.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/feed/Feeds.h"

namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public ::testing::TestWithParam<tarvexfuzz::FeedTarget> {};

/// Feeds one file; false (with the failure added) when the feed threw.
bool feeds(const tarvexfuzz::FeedTarget& target, const std::filesystem::path& file, bool& good) {
    try {
        good = target.feed(bytesOf(file));
        return true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << file.lexically_relative(TARVEX_FUZZ_DIR).generic_string() << ": " << e.what();
        return false;
    }
}

// Seeds are real files, taken as good (so the fuzzer starts from content that loads), except the
// ones named "bad-*" that start it on a damaged one.
TEST_P(FuzzInputs, SeedsLoadAsTheGameLoadsThem) {
    const std::vector<std::filesystem::path> seeds = filesIn(std::filesystem::path(TARVEX_FUZZ_DIR) / "corpus" / GetParam().name);
    EXPECT_FALSE(seeds.empty()) << "fuzz/corpus/" << GetParam().name << " has no seed";
    for (const auto& file : seeds) {
        bool good = false;
        if (!feeds(GetParam(), file, good)) continue;
        const bool meantBad = file.filename().string().rfind("bad-", 0) == 0;
        EXPECT_EQ(good, !meantBad) << file.filename() << (meantBad ? " is taken as good" : " is refused");
    }
}

TEST_P(FuzzInputs, FoundInputsAreRefusedOrLoadedCleanly) {
    for (const auto& file : filesIn(std::filesystem::path(TARVEX_FUZZ_DIR) / "regressions" / GetParam().name)) {
        bool good = false;
        feeds(GetParam(), file, good);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(tarvexfuzz::feedTargets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
