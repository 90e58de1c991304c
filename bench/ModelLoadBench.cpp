// Loading the enemy model: content/models/Humanoid.glb from its bytes into a Model (parsing,
// checking every accessor, mirroring into engine space) and building its objects (the node
// tree, the skinned renderer with its bones), as a scene or template that names it does.
//
// Goal: at most 2 ms.
//
// Until the real model is in content/, the benchmark times one of like size that it makes
// itself: 15 joints in the humanoid's tree, about 1,500 vertices in four primitives, two clips of
// 30 keys per channel (a rotation on every joint, a translation on the hips). It asserts the
// counts it read, so a model that lost its vertices or joints cannot look fast.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ThreadClock.h"
#include "engine/model/GltfReader.h"
#include "engine/model/ModelObjects.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using nlohmann::json;

constexpr int kJoints = 15;           ///< the humanoid's bones
// Fifteen bones of 102 give the 1,530 vertices the benchmark expects back. The count must stay a
// multiple of three, because the vertices are drawn as separate triangles.
constexpr int kVerticesPerBone = 102; ///< 34 flat triangles a body part
constexpr int kKeys = 30;             ///< per channel
constexpr int kMaterials = 4;         ///< skin, shirt, trousers, dark

/// The humanoid's bones and their parents (-1: the root).
struct Bone {
    const char* name;
    int parent;
    // Offset from the parent bone, before the x axis is mirrored for the file.
    float x, y;
};
// A parent must stand before its children, since makeHumanoid sums world positions in one forward
// pass. The order also fixes the joint numbers: entry b is joint b of the skin and node b + 1 of
// the file.
const Bone kBones[kJoints] = {
    {"Hips", -1, 0, 1.0f},         {"Spine", 0, 0, 0.15f},        {"Chest", 1, 0, 0.2f},         {"Neck", 2, 0, 0.25f},
    {"Head", 3, 0, 0.1f},          {"UpperArm.L", 2, -0.2f, 0.2f}, {"LowerArm.L", 5, -0.3f, 0},  {"Hand.L", 6, -0.25f, 0},
    {"UpperArm.R", 2, 0.2f, 0.2f}, {"LowerArm.R", 8, 0.3f, 0},    {"Hand.R", 9, 0.25f, 0},       {"UpperLeg.L", 0, -0.1f, -0.05f},
    {"LowerLeg.L", 11, 0, -0.45f}, {"UpperLeg.R", 0, 0.1f, -0.05f}, {"LowerLeg.R", 13, 0, -0.45f},
};

/// A .glb like the humanoid's, written the way the model script writes one.
std::vector<std::uint8_t> makeHumanoid() {
    std::vector<std::uint8_t> bin;
    json views = json::array(), accessors = json::array();
    // Appends one array to the binary chunk with a view and an accessor of its own, and returns
    // the accessor's index. Padding comes first, so that byteOffset is a multiple of 4: after 10
    // bytes, two zeros go in and the next view starts at 12.
    auto add = [&](const void* data, std::size_t bytes, int componentType, std::size_t count, const char* type) {
        while (bin.size() % 4) bin.push_back(0);
        views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(accessors.size() - 1);
    };
    json primitives = json::array();
    for (int m = 0; m < kMaterials; ++m) {
        std::vector<float> positions, normals, weights;
        std::vector<std::uint8_t> joints;
        std::vector<std::uint16_t> indices;
        // Deals the bones out to the materials in steps of four: material 0 gets bones 0, 4, 8 and
        // 12, material 3 only 3, 7 and 11. Each bone lands in exactly one primitive.
        for (int b = m; b < kJoints; b += kMaterials) {
            for (int v = 0; v < kVerticesPerBone; ++v) {
                const float a = static_cast<float>(v) * 0.37f;
                positions.insert(positions.end(), {0.1f * std::cos(a), 0.02f * static_cast<float>(v % 17), 0.1f * std::sin(a)});
                normals.insert(normals.end(), {std::cos(a), 0, std::sin(a)});
                // The value is a place in the skin's joint list, not a node index. With the full
                // weight on the first of the four slots, each vertex follows a single bone.
                joints.insert(joints.end(), {static_cast<std::uint8_t>(b), 0, 0, 0});
                weights.insert(weights.end(), {1, 0, 0, 0});
                // No vertex is shared, so the indices simply count up. The largest primitive has 4
                // × 102 = 408 of them, well within 16 bits; many more bones or vertices per
                // primitive would need a wider type.
                indices.push_back(static_cast<std::uint16_t>(indices.size()));
            }
        }
        const std::size_t n = positions.size() / 3;
        json attributes = {{"POSITION", add(positions.data(), positions.size() * 4, 5126, n, "VEC3")},
                           {"NORMAL", add(normals.data(), normals.size() * 4, 5126, n, "VEC3")},
                           {"JOINTS_0", add(joints.data(), joints.size(), 5121, n, "VEC4")},
                           {"WEIGHTS_0", add(weights.data(), weights.size() * 4, 5126, n, "VEC4")}};
        const int idx = add(indices.data(), indices.size() * 2, 5123, indices.size(), "SCALAR");
        primitives.push_back({{"attributes", attributes}, {"indices", idx}, {"material", m}});
    }
    // The mesh takes node 0, which shifts every bone's node index one above its joint index.
    json nodes = json::array({{{"name", "Body"}, {"mesh", 0}, {"skin", 0}}});
    std::vector<float> ibm;
    std::vector<float> worldY(kJoints), worldX(kJoints);
    for (int b = 0; b < kJoints; ++b) {
        const Bone& bone = kBones[b];
        // Adds the bone's offset to its parent's finished sum: LowerArm.L is at x = -0.2 - 0.3 =
        // -0.5 and y = 1.0 + 0.15 + 0.2 + 0.2 = 1.55.
        worldX[static_cast<std::size_t>(b)] = bone.x + (bone.parent >= 0 ? worldX[static_cast<std::size_t>(bone.parent)] : 0.0f);
        worldY[static_cast<std::size_t>(b)] = bone.y + (bone.parent >= 0 ? worldY[static_cast<std::size_t>(bone.parent)] : 0.0f);
        // The file holds x mirrored, so that the reader's own mirroring brings it back to the
        // table's side.
        json node = {{"name", bone.name}, {"translation", {-bone.x, bone.y, 0}}, {"children", json::array()}};
        nodes.push_back(node);
        // Inverse of the bone's rest position, column by column with the translation last. The
        // bone stands at (-worldX, worldY) in the file, so the inverse moves by (worldX, -worldY);
        // no bone is rotated at rest.
        ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, worldX[static_cast<std::size_t>(b)], -worldY[static_cast<std::size_t>(b)], 0, 1});
    }
    // Starts at 1 because Hips has no parent. Both ends shift by one: Hand.L is bone 7 with parent
    // 6, so node 7 receives child 8.
    for (int b = 1; b < kJoints; ++b) nodes[static_cast<std::size_t>(kBones[b].parent + 1)]["children"].push_back(b + 1);
    json jointList = json::array();
    for (int b = 0; b < kJoints; ++b) jointList.push_back(b + 1);
    const int ibmAccessor = add(ibm.data(), ibm.size() * 4, 5126, kJoints, "MAT4");
    json animations = json::array();
    for (const char* clip : {"Idle", "Run"}) {
        const float length = std::string(clip) == "Run" ? 0.7f : 2.0f;
        std::vector<float> times;
        // Dividing by kKeys - 1 puts the last key exactly on the clip's length: 29 / 29 × 0.7 s
        // for Run. One time accessor serves every channel of the clip.
        for (int k = 0; k < kKeys; ++k) times.push_back(length * static_cast<float>(k) / (kKeys - 1));
        const int timeAccessor = add(times.data(), times.size() * 4, 5126, times.size(), "SCALAR");
        json samplers = json::array(), channels = json::array();
        for (int b = 0; b < kJoints; ++b) {
            std::vector<float> keys;
            for (int k = 0; k < kKeys; ++k) {
                // Half the angle of a swing about x, which makes the four values below a unit
                // quaternion. The joint swings up to 0.4 radians either way, and one full sine
                // turn over the keys makes the last pose meet the first.
                const float half = 0.2f * std::sin(6.283f * static_cast<float>(k) / (kKeys - 1) + static_cast<float>(b));
                keys.insert(keys.end(), {std::sin(half), 0, 0, std::cos(half)});
            }
            samplers.push_back({{"input", timeAccessor}, {"output", add(keys.data(), keys.size() * 4, 5126, kKeys, "VEC4")}});
            channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", b + 1}, {"path", "rotation"}}}});
        }
        std::vector<float> hips;
        // Bobs by 3 cm around 1.0, the rest height of Hips in the table, because an animated
        // translation replaces the node's own.
        for (int k = 0; k < kKeys; ++k) hips.insert(hips.end(), {0, 1.0f + 0.03f * std::sin(static_cast<float>(k)), 0});
        samplers.push_back({{"input", timeAccessor}, {"output", add(hips.data(), hips.size() * 4, 5126, kKeys, "VEC3")}});
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 1}, {"path", "translation"}}}});
        animations.push_back({{"name", clip}, {"samplers", samplers}, {"channels", channels}});
    }
    json materials = json::array();
    for (int m = 0; m < kMaterials; ++m) materials.push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0.2 * m, 0.5, 0.7, 1}}}}});
    while (bin.size() % 4) bin.push_back(0);
    // Put together last, since it records the final size of the padded binary chunk and every view
    // and accessor added so far. The scene lists only the mesh and Hips as roots; the other bones
    // hang below Hips.
    const json doc = {{"asset", {{"version", "2.0"}}},
                      {"scene", 0},
                      {"scenes", json::array({{{"nodes", {0, 1}}}})},
                      {"nodes", nodes},
                      {"meshes", json::array({{{"name", "Body"}, {"primitives", primitives}}})},
                      {"materials", materials},
                      {"skins", json::array({{{"joints", jointList}, {"inverseBindMatrices", ibmAccessor}}})},
                      {"animations", animations},
                      {"buffers", json::array({{{"byteLength", bin.size()}}})},
                      {"bufferViews", views},
                      {"accessors", accessors}};
    // Padded with spaces, which JSON ignores, so that the binary chunk after it starts on a
    // multiple of 4.
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<std::uint8_t> out{'g', 'l', 'T', 'F'};
    // Writes the low byte first whatever the host's byte order: 2 becomes 2, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(2);
    // Size of the whole file: the 12-byte header, then 8 bytes of length and type ahead of each of
    // the two chunks.
    put32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    put32(static_cast<std::uint32_t>(text.size()));
    put32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put32(static_cast<std::uint32_t>(bin.size()));
    put32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

/// The real model when it is in content/, else the one made above; `real` says which.
std::vector<std::uint8_t> humanoidBytes(bool& real) {
    const std::filesystem::path file = std::filesystem::path(TARVEX_CONTENT_DIR) / "models/Humanoid.glb";
    std::ifstream in(file, std::ios::binary);
    // Only a file that cannot be opened leads to the made model. One that opens but holds bad data
    // is still returned, and goes to the reader as it is.
    real = static_cast<bool>(in);
    if (!real) return makeHumanoid();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ModelLoadHumanoid(benchmark::State& state) {
    bool real = false;
    // Read or made once, before the loop, so neither disk access nor makeHumanoid counts towards
    // the time.
    const std::vector<std::uint8_t> bytes = humanoidBytes(real);
    int vertices = 0;
    std::size_t bones = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        std::shared_ptr<engine::Model> model = engine::readModel(bytes, "models/Humanoid.glb");
        auto root = std::make_unique<engine::SceneObject>("Enemy");
        root->setDormant(true);
        const std::vector<engine::SceneObject*> made = engine::buildModelObjects(*model, *root);
        // The clock stops before the counts are taken and before model and root are destroyed at
        // the end of the iteration.
        state.SetIterationTime(bench::threadSeconds() - start);
        vertices = model->vertexCount();
        objects = made.size();
        const auto* skinned = root->getComponentInChildren<engine::SkinnedMeshRenderer>(true);
        // A missing renderer counts as 0 bones, which fails the check after the loop.
        bones = skinned ? skinned->bones.size() : 0;
        benchmark::DoNotOptimize(root.get());
    }
    const int expectedVertices = kJoints * kVerticesPerBone;
    // Judges the last iteration's counts. A real file needs only 15 bones and some vertices, as
    // its size may change; the made model must give exactly 1,530 vertices and 16 objects, the 15
    // bones and Body.
    if (bones != kJoints || vertices <= 0 || (!real && (vertices != expectedVertices || objects != kJoints + 1))) {
        state.SkipWithError(("read " + std::to_string(vertices) + " vertices, " + std::to_string(bones) + " bones, " +
                             std::to_string(objects) + " objects")
                                .c_str());
        return;
    }
    state.counters["vertices"] = vertices;
    state.counters["bones"] = static_cast<double>(bones);
    // Tells which model was timed, since figures from the two are not comparable.
    state.counters["real_file"] = real ? 1 : 0;
    state.counters["kbytes"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_ModelLoadHumanoid)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
