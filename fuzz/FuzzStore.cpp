// libFuzzer entry for the key-value store file (store.json); see fuzz/feed/Feeds.h.

#include "fuzz/feed/Feeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tarvexfuzz::feedStore({data, size});
    return 0;
}
