#pragma once
// The one string-to-id hash of animation: state and parameter names become 32-bit ids with it,
// both when a controller asset loads and when game code asks Animator::stringToHash.
//
// It is FNV-1a 32 over the name's bytes as written (UTF-8, no terminator, case kept):
// h = 2166136261; for each byte b: h = (h xor b) * 16777619 (mod 2^32); the id is h read as a
// two's-complement int. So "" is -2128831035 (0x811c9dc5) and "a" is -468965076 (0xe40c292c).

#include <string_view>

namespace engine {

/// The id of a state or parameter name (see the header comment).
int nameHash(std::string_view name);

}  // namespace engine
