#pragma once
// A glTF file made in memory for the model tests: the JSON document and one binary buffer,
// written out as .glb or as .gltf with the buffer in a data: uri. Accessors are appended one
// tightly packed buffer view each, so a test can damage one value in place.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace modeltest {

struct GltfFile {
    nlohmann::json doc;                ///< the glTF JSON (buffers[0] is the binary buffer)
    std::vector<std::uint8_t> bin;     ///< the binary buffer
    std::map<std::string, int> named;  ///< accessor indices by what they hold

    GltfFile();

    /// Appends an accessor of floats ("VEC3", ...), or of unsigned integers of `componentType`.
    int addFloats(const std::string& name, const std::vector<float>& values, const char* type);
    int addUints(const std::string& name, const std::vector<unsigned>& values, const char* type, int componentType);

    /// Overwrites one component of an accessor's element in the buffer.
    template <class T>
    void set(const std::string& accessor, std::size_t element, int component, T value) {
        std::memcpy(&bin[offset(accessor, element, component, sizeof(T))], &value, sizeof(T));
    }

    /// The file as .glb bytes.
    std::vector<std::uint8_t> glb() const;
    /// The file as .gltf text, the buffer a data: uri (or `uri` when given).
    std::string gltf(const std::string& uri = "") const;

private:
    std::size_t offset(const std::string& accessor, std::size_t element, int component, std::size_t size) const;
};

/// The skinned fixture model: "Body" (two primitives, the second with vertex colours) skinned to
/// "Hips" > "Chest", "Leg"; clips "Run" (Chest translation LINEAR, Hips rotation STEP) and "Idle".
GltfFile skinnedModel();

std::vector<std::uint8_t> bytesOf(const std::string& text);

}  // namespace modeltest
