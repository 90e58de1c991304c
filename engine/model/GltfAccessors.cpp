/*
 * Turns accessor indices of a parsed glTF file into packed vectors of floats or unsigned integers.
 * Both readers first go through span(), which follows accessor, buffer view and buffer, checks
 * each link and the byte range, and returns a pointer with a stride. Their loops rely on that and
 * do no bounds checks of their own. A null pointer in the span means there is no view, and the
 * readers then return zeros. Each failed check throws, so a caller never sees a partial result.
 */
#include "engine/model/GltfAccessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/model/ModelError.h"

namespace engine {
namespace {

/// Components an accessor without a buffer view (all zeros) may stand for: 64 MiB of floats.
constexpr std::size_t kMaxZeroComponents = std::size_t{1} << 24;

std::string typeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return "SCALAR";
        case TINYGLTF_TYPE_VEC2: return "VEC2";
        case TINYGLTF_TYPE_VEC3: return "VEC3";
        case TINYGLTF_TYPE_VEC4: return "VEC4";
        case TINYGLTF_TYPE_MAT2: return "MAT2";
        case TINYGLTF_TYPE_MAT3: return "MAT3";
        case TINYGLTF_TYPE_MAT4: return "MAT4";
        default: return "type " + std::to_string(type);
    }
}

// Copies the bytes instead of casting the pointer: offsets and strides come from the file and are
// not checked for alignment, and a misaligned read through a T* is undefined.
template <class T>
T readAs(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

/// One component as a number; normalised integers as the glTF rules map them.
double component(const unsigned char* p, int componentType, bool normalized) {
    // The result is a double because it holds every 32-bit integer exactly; a float would turn
    // 16777217 into 16777216 and so change large indices read by uints().
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return readAs<float>(p);
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const double v = readAs<std::int8_t>(p);
            // The signed range is lopsided: -128 / 127 is about -1.008, so it is clamped and both
            // -128 and -127 give -1.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const double v = readAs<std::uint8_t>(p);
            return normalized ? v / 255.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const double v = readAs<std::int16_t>(p);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const double v = readAs<std::uint16_t>(p);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return readAs<std::uint32_t>(p);
        case TINYGLTF_COMPONENT_TYPE_INT: return readAs<std::int32_t>(p);
        // Not reached through span(), which has already refused doubles and unknown component
        // types.
        default: return 0.0;
    }
}

}  // namespace

void GltfAccessors::fail(const std::string& what) const { throw ModelError(file_ + ": " + what); }

// The reference points into the parsed model, so it is good only while that model lives and its
// accessor list is unchanged.
const tinygltf::Accessor& GltfAccessors::accessor(int index, const std::string& what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= gltf_.accessors.size()) {
        fail(what + ": accessor " + std::to_string(index) + " does not exist");
    }
    return gltf_.accessors[static_cast<std::size_t>(index)];
}

// This is the count the file claims; only span() compares it with the bytes that are there.
std::size_t GltfAccessors::count(int index, const std::string& what) const { return accessor(index, what).count; }

int GltfAccessors::components(int index, const std::string& what) const {
    return tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor(index, what).type));
}

GltfAccessors::Span GltfAccessors::span(int index, std::initializer_list<int> types, const std::string& what) const {
    const tinygltf::Accessor& a = accessor(index, what);
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) fail(where + ": sparse accessors are not supported");
    // Besides catching wrong data, this leaves only types the caller named, so the component count
    // below is known and the division by it is not by zero.
    if (std::find(types.begin(), types.end(), a.type) == types.end()) {
        std::string expected;
        for (int t : types) expected += (expected.empty() ? "" : " or ") + typeName(t);
        fail(where + ": expects " + expected + ", got " + typeName(a.type));
    }
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // The parser knows a size for doubles, but component() has no case for them, so they are
    // refused here.
    if (componentSize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE) {
        fail(where + ": unknown component type " + std::to_string(a.componentType));
    }
    Span s;
    s.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    s.componentType = a.componentType;
    s.normalized = a.normalized;
    s.count = a.count;
    const std::size_t elementSize = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(s.components);
    // Elements are taken as tightly packed, e.g. 12 bytes for a VEC3 of floats, unless the view
    // gives a stride of its own.
    s.stride = elementSize;
    if (a.bufferView < 0) {
        // No view: every element is zero (only the count says how many).
        // Nothing in the file backs them, so a small file could claim gigabytes.
        if (s.count > kMaxZeroComponents / static_cast<std::size_t>(s.components)) {
            fail(where + ": " + std::to_string(s.count) + " elements without a buffer view");
        }
        // data is still null here, which tells the readers to return their zero-filled vector.
        return s;
    }
    if (static_cast<std::size_t>(a.bufferView) >= gltf_.bufferViews.size()) {
        fail(where + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
    }
    const tinygltf::BufferView& view = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::string viewName = "buffer view " + std::to_string(a.bufferView);
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf_.buffers.size()) {
        fail(where + ": " + viewName + " names buffer " + std::to_string(view.buffer) + ", which does not exist");
    }
    const std::vector<unsigned char>& data = gltf_.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Offset plus length could wrap around, so the length is compared with what remains; the first
    // test keeps that subtraction from going below zero.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        fail(where + ": " + viewName + " (bytes " + std::to_string(view.byteOffset) + " + " + std::to_string(view.byteLength) +
             ") runs past the end of its buffer of " + std::to_string(data.size()) + " bytes");
    }
    if (view.byteStride != 0) {
        if (view.byteStride < elementSize) fail(where + ": " + viewName + " has a stride smaller than one element");
        s.stride = view.byteStride;
    }
    // An empty accessor skips the range check, as count - 1 would wrap to a huge number.
    if (s.count > 0) {
        const std::size_t room = view.byteLength;
        // The last element needs only its own size, not a full stride. With a view of 72 bytes,
        // offset 12, VEC3 floats (12 bytes) and stride 24, (72 - 12 - 12) / 24 = 2 strides fit
        // after the first element, so 3 elements pass and 4 fail. Each subtraction is guarded by
        // the test before it.
        if (a.byteOffset > room || elementSize > room - a.byteOffset ||
            (s.count - 1) > (room - a.byteOffset - elementSize) / s.stride) {
            fail(where + ": " + std::to_string(s.count) + " elements from byte " + std::to_string(a.byteOffset) + " run past the end of " +
                 viewName + " (" + std::to_string(room) + " bytes)");
        }
    }
    s.data = data.data() + view.byteOffset + a.byteOffset;
    return s;
}

std::vector<float> GltfAccessors::floats(int index, std::initializer_list<int> types, const std::string& what, bool normalized) const {
    const Span s = span(index, types, what);
    const bool isFloat = s.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // 32-bit integers do not count as normalised even when flagged so, as glTF allows the flag
    // only on 8 and 16-bit ones.
    const bool isNormalizedInt = s.normalized && s.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT &&
                                 s.componentType != TINYGLTF_COMPONENT_TYPE_INT;
    // Integers without the normalised flag are refused even when the caller allows normalised
    // ones.
    if (!isFloat && !(normalized && isNormalizedInt)) {
        fail(what + " (accessor " + std::to_string(index) + "): expects " + (normalized ? "floats or normalised integers" : "floats"));
    }
    const std::size_t n = s.count * static_cast<std::size_t>(s.components);
    std::vector<float> out(n, 0.0f);
    if (!s.data) return out;
    const std::size_t componentSize = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(s.componentType)));
    for (std::size_t e = 0; e < s.count; ++e) {
        const unsigned char* p = s.data + e * s.stride;
        for (int c = 0; c < s.components; ++c) {
            const float v = static_cast<float>(component(p + static_cast<std::size_t>(c) * componentSize, s.componentType, s.normalized));
            // Callers compare and divide these values without testing for NaN or infinity again.
            if (!std::isfinite(v)) fail(what + " (accessor " + std::to_string(index) + "): element " + std::to_string(e) + " is not a finite number");
            // The output is packed whatever the stride was: element e of a VEC3 starts at 3 × e.
            out[e * static_cast<std::size_t>(s.components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

std::vector<std::uint32_t> GltfAccessors::uints(int index, int type, const std::string& what) const {
    const Span s = span(index, {type}, what);
    // Signed types are refused, so a negative number cannot turn into a huge index.
    if (s.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && s.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        s.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        fail(what + " (accessor " + std::to_string(index) + "): expects unsigned integers");
    }
    const std::size_t n = s.count * static_cast<std::size_t>(s.components);
    std::vector<std::uint32_t> out(n, 0);
    if (!s.data) return out;
    const std::size_t componentSize = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(s.componentType)));
    for (std::size_t e = 0; e < s.count; ++e) {
        const unsigned char* p = s.data + e * s.stride;
        for (int c = 0; c < s.components; ++c) {
            // The normalised flag is ignored on purpose of getting raw integers: 255 stays 255 and
            // does not become 1.
            out[e * static_cast<std::size_t>(s.components) + static_cast<std::size_t>(c)] =
                static_cast<std::uint32_t>(component(p + static_cast<std::size_t>(c) * componentSize, s.componentType, false));
        }
    }
    return out;
}

}  // namespace engine
