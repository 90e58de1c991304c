// A long offscreen run keeps a flat memory: the peak resident set of a --screenshot run of 4N
// frames is within a small allowance per frame of an N-frame run's. Without a wait for the GPU
// after each swap the driver's queued work grew by over half a MiB a frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/ChildRun.h"
#include "tests/support/ScratchFolder.h"

namespace apptest {
namespace {

/// AddressSanitizer keeps freed memory in quarantine (256 MiB by default), which reads as growth
/// over a few hundred frames; a sanitized child runs without it (other builds ignore this).
std::string sanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return (given && *given ? std::string(given) + ":" : std::string()) + "quarantine_size_mb=0";
}

long peakOfScreenshotRun(int frames, const testsupport::ScratchFolder& folder) {
    const auto picture = folder.path() / ("frames-" + std::to_string(frames) + ".png");
    const ChildResult run = runGame({"--screenshot", picture.string(), "--frames", std::to_string(frames), "--data-dir",
                                     (folder.path() / "data").string(), "--log-level", "warning"},
                                    folder.path(), {{"ASAN_OPTIONS", sanitizerOptions()}});
    if (run.exitCode == 1 && run.err.find("needs an OpenGL context") != std::string::npos) return -1;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(picture)) << "the run drew its frames";
    return run.peakKiB;
}

TEST(OffscreenMemory, PeakMemoryDoesNotGrowWithTheFrameCount) {
    testsupport::ScratchFolder folder("memory");
    constexpr int kShort = 60;
    constexpr int kLong = 4 * kShort;
    const long shortPeak = peakOfScreenshotRun(kShort, folder);
    if (shortPeak < 0) GTEST_SKIP() << "no OpenGL context can be made here";
    const long longPeak = peakOfScreenshotRun(kLong, folder);
    ASSERT_GT(shortPeak, 0);
    // 100 KiB a frame is a fifth of what the unbounded queue grew by, and far above the noise
    // of one run against another.
    const double kibPerFrame = static_cast<double>(longPeak - shortPeak) / (kLong - kShort);
    EXPECT_LT(kibPerFrame, 100.0) << "peak " << shortPeak << " KiB at " << kShort << " frames, " << longPeak << " KiB at "
                                  << kLong << " frames";
}

}  // namespace
}  // namespace apptest
