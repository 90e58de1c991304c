#pragma once
// What the fuzzers feed: one plain function per loader that reads a file a person or a tool can
// change. Each writes the bytes where the game would find such a file, loads it the way the game
// does, checks what the game relies on afterwards (a refused file is a logged error naming it;
// what loads reads back the same) and answers whether the input was taken as good. A broken
// promise throws FeedFailure; a loader that throws or crashes is a finding by itself.
//
// The libFuzzer executables (fuzz/Fuzz*.cpp, clang only) call these; so does the ordinary test
// suite (tests/fuzz), over every file in fuzz/corpus/<name>/ and fuzz/regressions/<name>/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tarvexfuzz {

/// A promise of the loader that an input broke.
class FeedFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

using Bytes = std::span<const std::uint8_t>;

bool feedScene(Bytes bytes);             ///< content/scenes/*.json, built as a level load does, then played
bool feedTemplate(Bytes bytes);          ///< content/templates/*.json, built and copied
bool feedDataAsset(Bytes bytes);         ///< content/data/*.json through the content library
bool feedModel(Bytes bytes);             ///< a .glb or .gltf under content/models/, and its objects
bool feedStore(Bytes bytes);             ///< store.json in the data folder, and the saved level in it
bool feedPointerScript(Bytes bytes);     ///< an --input pointer script
bool feedVibrationTimings(Bytes bytes);  ///< the vibration test screen's timings text
bool feedNavMesh(Bytes bytes);           ///< content/nav/*.json, a level's navigation mesh baked ahead, adopted

struct FeedTarget {
    const char* name;    ///< the folder under fuzz/corpus and fuzz/regressions, and fuzz_<name>
    bool (*feed)(Bytes);  ///< what it feeds: true when the input was taken as good
};

/// Every target, in a fixed order.
const std::vector<FeedTarget>& feedTargets();

}  // namespace tarvexfuzz
