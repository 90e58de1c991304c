/*
 * Builds glTF files in memory for the model tests. The add methods append values to one binary
 * buffer and describe them in the JSON document with a buffer view and an accessor, remembering
 * the accessor's number under a name. Tests then change the document directly or patch the buffer
 * through offset(), and glb() or gltf() writes the result from a copy, filling in the buffer's
 * length at that point. skinnedModel() uses all this to make the fixture that the tests start
 * from.
 */
#include "GltfFile.h"

#include <cmath>

namespace modeltest {

using nlohmann::json;

namespace {

std::string base64(const std::vector<std::uint8_t>& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those past the end. A lone last
        // byte 0x4D gives 0x4D0000, whose first two digits are 19 and 16, so the output is "TQ==".
        const unsigned n = (unsigned(data[i]) << 16) | (i + 1 < data.size() ? unsigned(data[i + 1]) << 8 : 0u) |
                           (i + 2 < data.size() ? unsigned(data[i + 2]) : 0u);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[n & 63] : '=';
    }
    return out;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first, as .glb requires, whatever the byte order of the host: 12 becomes 0C 00
    // 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

int componentCount(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    // Every name not listed above lands here, so callers must pass a type spelled as glTF spells
    // it.
    return 16;  // MAT4
}

}  // namespace

GltfFile::GltfFile() {
    // The buffer's length is only a placeholder; glb() and gltf() put the real size into their
    // copy.
    doc = {{"asset", {{"version", "2.0"}}},
           {"buffers", json::array({json{{"byteLength", 0}}})},
           {"bufferViews", json::array()},
           {"accessors", json::array()}};
}

int GltfFile::addFloats(const std::string& name, const std::vector<float>& values, const char* type) {
    while (bin.size() % 4) bin.push_back(0);
    // The start is taken after padding to four bytes, because glTF wants an accessor's data
    // aligned to its component size. The padding belongs to no view.
    const std::size_t start = bin.size();
    bin.resize(start + values.size() * 4);
    std::memcpy(&bin[start], values.data(), values.size() * 4);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", start}, {"byteLength", values.size() * 4}});
    // The count is in elements, not floats: nine floats of "VEC3" make 3. The number of values
    // must be a multiple of the type's components, since the division drops a remainder.
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", 5126},
                                {"count", values.size() / static_cast<std::size_t>(componentCount(type))},
                                {"type", type}});
    // The new accessor is the last one, so its index is the size less one. Using a name again
    // points it at the newer accessor, while the older one stays in the document.
    return named[name] = static_cast<int>(doc["accessors"].size() - 1);
}

int GltfFile::addUints(const std::string& name, const std::vector<unsigned>& values, const char* type, int componentType) {
    while (bin.size() % 4) bin.push_back(0);
    // Component type 5121 takes one byte per value, 5123 two, and any other four.
    const std::size_t size = componentType == 5121 ? 1 : componentType == 5123 ? 2 : 4;
    const std::size_t start = bin.size();
    for (unsigned v : values) {
        // Written lowest byte first and cut to the component's size, so a value must fit: 300
        // stored in one byte would become 44.
        for (std::size_t b = 0; b < size; ++b) bin.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", start}, {"byteLength", values.size() * size}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", componentType},
                                {"count", values.size() / static_cast<std::size_t>(componentCount(type))},
                                {"type", type}});
    return named[name] = static_cast<int>(doc["accessors"].size() - 1);
}

// Finds the byte in the buffer where one component starts. The size comes from the type given to
// set(), not from the accessor, so T must match how the values were stored. Element 1, component
// 13 of the float matrices lies (1 * 16 + 13) * 4 = 116 bytes into their view. The accessor's own
// byteOffset is not added, and the caller must keep element and component within range.
std::size_t GltfFile::offset(const std::string& accessor, std::size_t element, int component, std::size_t size) const {
    const json& a = doc["accessors"][static_cast<std::size_t>(named.at(accessor))];
    const json& v = doc["bufferViews"][a["bufferView"].get<std::size_t>()];
    const std::size_t components = static_cast<std::size_t>(componentCount(a["type"].get<std::string>()));
    return v["byteOffset"].get<std::size_t>() + (element * components + static_cast<std::size_t>(component)) * size;
}

std::vector<std::uint8_t> GltfFile::glb() const {
    // Working on a copy leaves the document as it was, so the model can be edited and written
    // again.
    json d = doc;
    d["buffers"][0]["byteLength"] = bin.size();
    // Both chunks must end on a multiple of four. Spaces pad the JSON because a parser ignores
    // them, and zeros pad the binary data; the buffer's byteLength above stays the unpadded size.
    std::string text = d.dump();
    while (text.size() % 4) text += ' ';
    std::vector<std::uint8_t> data = bin;
    while (data.size() % 4) data.push_back(0);
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put32(out, 2);
    // The total covers the 12-byte header, two 8-byte chunk headers and both padded chunks: 1000
    // bytes of JSON and 400 of data give 1428.
    put32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + data.size()));
    put32(out, static_cast<std::uint32_t>(text.size()));
    // Written lowest byte first, this is the text "JSON", the type of the first chunk; the number
    // for the second chunk is "BIN" and a zero byte.
    put32(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, 0x004E4942);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string GltfFile::gltf(const std::string& uri) const {
    json d = doc;
    d["buffers"][0]["byteLength"] = bin.size();
    // Without a uri the buffer is embedded and the text stands alone. With one, the caller has to
    // store the bytes of `bin` where the uri points.
    d["buffers"][0]["uri"] = uri.empty() ? "data:application/octet-stream;base64," + base64(bin) : uri;
    return d.dump();
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The order of the calls and of the nodes is part of the fixture: tests quote accessor numbers in
// expected messages and reach nodes by index, such as nodes[2] for the Chest. Append new accessors
// and nodes at the end, or those numbers shift.
GltfFile skinnedModel() {
    GltfFile f;
    // The sine and cosine of 45°, so the quaternion (0, s45, 0, s45) is a turn of 90° about +Y.
    const float s45 = std::sqrt(0.5f);
    // Primitive 0: a triangle in the XY plane, counter-clockwise seen from +Z (its front).
    f.addFloats("positions0", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    f.addFloats("normals0", {0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    // Vertex 0 is shared by joints 0 and 1, vertex 1 follows joint 0 and vertex 2 joint 1. The
    // weights below do not sum to one on purpose: (1, 1) stands for two halves, and a lone 0.25
    // for the whole.
    f.addUints("joints0", {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 5121);
    f.addFloats("weights0", {1, 1, 0, 0, 1, 0, 0, 0, 0.25f, 0, 0, 0}, "VEC4");  // renormalised on load
    f.addUints("indices0", {0, 1, 2}, "SCALAR", 5123);
    // Primitive 1: a second triangle with vertex colours, on the chest.
    f.addFloats("positions1", {0, 1, 0, 1, 1, 0, 0, 2, 0}, "VEC3");
    f.addFloats("normals1", {0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    f.addFloats("colors1", {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f}, "VEC4");
    f.addUints("joints1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 5121);
    // Each vertex has a single non-zero weight, so clearing that one leaves a vertex with no
    // weight at all.
    f.addFloats("weights1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    f.addUints("indices1", {0, 1, 2}, "SCALAR", 5123);
    // Inverse bind matrices (column-major): Hips at (0, 1, 0); Chest at (0.5, 1.5, 0) turned 90°
    // about +Y, so its inverse turns back -90° after moving the joint to the origin.
    f.addFloats("ibm", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,  //
                        0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1.5f, -0.5f, 1},
                "MAT4");
    f.addFloats("times", {0, 0.5f, 1}, "SCALAR");
    f.addFloats("chestKeys", {0.5f, 0.5f, 0, 0.6f, 0.5f, 0, 0.5f, 0.5f, 0}, "VEC3");
    f.addFloats("stepTimes", {0, 1}, "SCALAR");
    f.addFloats("hipsKeys", {0, 0, 0, 1, 0, s45, 0, s45}, "VEC4");
    f.addFloats("idleTimes", {0, 2}, "SCALAR");
    f.addFloats("idleKeys", {1, 1, 1, 1, 1.1f, 1}, "VEC3");
    // Looked up with at(), so a misspelt name throws here and does not write a wrong index into
    // the document.
    const auto& n = f.named;
    f.doc["meshes"] = json::array({{{"name", "Body"},
                                     {"primitives",
                                      json::array({{{"attributes", {{"POSITION", n.at("positions0")}, {"NORMAL", n.at("normals0")},
                                                                    {"JOINTS_0", n.at("joints0")}, {"WEIGHTS_0", n.at("weights0")}}},
                                                    {"indices", n.at("indices0")},
                                                    {"material", 0}},
                                                   {{"attributes", {{"POSITION", n.at("positions1")}, {"NORMAL", n.at("normals1")},
                                                                    {"COLOR_0", n.at("colors1")}, {"JOINTS_0", n.at("joints1")},
                                                                    {"WEIGHTS_0", n.at("weights1")}}},
                                                    {"indices", n.at("indices1")},
                                                    {"material", 1}}})}}});
    f.doc["materials"] = json::array({{{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.8, 0.6, 1}}}}},
                                      {{"name", "Shirt"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.2, 0.3, 0.9, 1}}}}}});
    f.doc["nodes"] = json::array({{{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
                                  {{"name", "Hips"}, {"translation", {0, 1, 0}}, {"children", {2, 3}}},
                                  {{"name", "Chest"}, {"translation", {0.5, 0.5, 0}}, {"rotation", {0, s45, 0, s45}}},
                                  {{"name", "Leg"}, {"translation", {0.2, -0.5, 0}}}});
    // The joints are node numbers, while JOINTS_0 holds positions in this list: 0 is node 1, Hips,
    // and 1 is node 2, Chest. Leg is no joint, so a vertex that names joint 2 is out of range.
    f.doc["skins"] = json::array({{{"name", "Rig"}, {"joints", {1, 2}}, {"inverseBindMatrices", n.at("ibm")}}});
    // A channel's "sampler" counts within its own animation, so both clips start again at 0. Idle
    // leaves out "interpolation", for which glTF's default is LINEAR.
    f.doc["animations"] = json::array(
        {{{"name", "Run"},
          {"samplers", json::array({{{"input", n.at("times")}, {"output", n.at("chestKeys")}, {"interpolation", "LINEAR"}},
                                    {{"input", n.at("stepTimes")}, {"output", n.at("hipsKeys")}, {"interpolation", "STEP"}}})},
          {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}},
                                    {{"sampler", 1}, {"target", {{"node", 1}, {"path", "rotation"}}}}})}},
         {{"name", "Idle"},
          {"samplers", json::array({{{"input", n.at("idleTimes")}, {"output", n.at("idleKeys")}}})},
          {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "scale"}}}}})}}});
    // Only the roots are listed; Chest and Leg are reached as children of Hips.
    f.doc["scenes"] = json::array({{{"nodes", {0, 1}}}});
    f.doc["scene"] = 0;
    return f;
}

}  // namespace modeltest
