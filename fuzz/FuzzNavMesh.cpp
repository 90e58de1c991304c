// libFuzzer entry for a level's navigation mesh file (content/nav/*.json); see fuzz/feed/Feeds.h.

#include "fuzz/feed/Feeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tarvexfuzz::feedNavMesh({data, size});
    return 0;
}
