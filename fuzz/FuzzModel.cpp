// libFuzzer entry for glTF model files (content/models); see fuzz/feed/Feeds.h.

#include "fuzz/feed/Feeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tarvexfuzz::feedModel({data, size});
    return 0;
}
