#pragma once
// Internal to the model module: reads accessor data out of a parsed glTF file, checking every
// index, offset, stride and count against the buffers before a byte is read (the parser checks
// only some of it), and every float for being finite.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace engine {

class GltfAccessors {
public:
    GltfAccessors(const tinygltf::Model& gltf, std::string file) : gltf_(gltf), file_(std::move(file)) {}

    const tinygltf::Model& gltf() const { return gltf_; }
    /// Throws ModelError "<file>: <what>".
    [[noreturn]] void fail(const std::string& what) const;

    /// The elements of accessor `index` (one of `types`, e.g. TINYGLTF_TYPE_VEC3) as floats,
    /// count × components of them: float components, or normalised integers when `normalized`
    /// allows them. Fails, naming `what`, on anything else and on a non-finite value.
    std::vector<float> floats(int index, std::initializer_list<int> types, const std::string& what, bool normalized = false) const;
    /// The elements of accessor `index` (of type `type`) as unsigned integers.
    std::vector<std::uint32_t> uints(int index, int type, const std::string& what) const;
    /// Elements in accessor `index` (which must exist).
    std::size_t count(int index, const std::string& what) const;
    /// Components per element of accessor `index` (which must exist).
    int components(int index, const std::string& what) const;

private:
    struct Span {
        const unsigned char* data = nullptr;  ///< first element; null for an accessor without a view (zeros)
        std::size_t stride = 0;               ///< bytes from one element to the next
        std::size_t count = 0;                ///< elements
        int components = 0;                   ///< per element
        int componentType = 0;                ///< TINYGLTF_COMPONENT_TYPE_*
        bool normalized = false;              ///< integers stand for 0..1 (or -1..1)
    };
    const tinygltf::Accessor& accessor(int index, const std::string& what) const;
    Span span(int index, std::initializer_list<int> types, const std::string& what) const;

    const tinygltf::Model& gltf_;  ///< the parsed file
    std::string file_;             ///< its content path, for messages
};

}  // namespace engine
