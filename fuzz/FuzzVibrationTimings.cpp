// libFuzzer entry for the vibration timings text; see fuzz/feed/Feeds.h.

#include "fuzz/feed/Feeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tarvexfuzz::feedVibrationTimings({data, size});
    return 0;
}
