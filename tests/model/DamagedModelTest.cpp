// A table of damaged glTF files, each made from the small valid model, each refused with the
// file and its reason, never a crash or a read out of range (run under the sanitizers).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "GltfFile.h"
#include "engine/model/GltfReader.h"
#include "engine/model/ModelError.h"

namespace {

using modeltest::GltfFile;
using nlohmann::json;

// One row of the table: a way to spoil a fresh model, and a piece of the message expected for it.
// The reason is matched as a substring, so a row quotes as much of the message as matters to it.
// The name becomes part of the gtest name, so it must be unique and hold only letters, digits and
// underscores.
struct Damage {
    const char* name;                                         ///< the test's name
    std::function<std::vector<std::uint8_t>(GltfFile&)> make;  ///< damages the model, returns the file's bytes
    const char* reason;                                       ///< what the error must say
};

/// Damages the model and writes it as .glb.
std::function<std::vector<std::uint8_t>(GltfFile&)> glb(std::function<void(GltfFile&)> damage) {
    // The damage is captured by copy, so the returned function outlives this call. It runs before
    // the file is written, so the container's lengths are computed from the damaged content and
    // stay consistent; what the reader meets is the damage itself, not a broken container.
    return [damage](GltfFile& f) {
        damage(f);
        return f.glb();
    };
}

// Returns a reference into the document, so assigning through it edits the model in place. An
// unknown name throws from at() instead of adding an entry.
json& accessor(GltfFile& f, const char* name) { return f.doc["accessors"][static_cast<std::size_t>(f.named.at(name))]; }

const float nan = std::numeric_limits<float>::quiet_NaN();

// The numbers in the reasons follow from the order in which skinnedModel() adds its accessors, one
// buffer view each, so accessor and view numbers agree: positions0 is 0, ibm is 11, times is 12,
// hipsKeys is 15. Views are exactly as long as their data, which makes small changes enough:
// positions0 has 3 * 12 = 36 bytes, and a count of 4 asks for 48; times has 12 bytes, and an
// offset of 4 makes it end at 16.
const Damage kDamages[] = {
    {"EmptyFile", [](GltfFile&) { return std::vector<std::uint8_t>{}; }, "the file is empty"},
    {"TruncatedGlb",
     [](GltfFile& f) {
         std::vector<std::uint8_t> bytes = f.glb();
         // The header still states the length of the whole file, so the bytes that are left no
         // longer match it.
         bytes.resize(bytes.size() * 2 / 3);
         return bytes;
     },
     "Invalid glTF binary"},
    {"BadJson", [](GltfFile&) { return modeltest::bytesOf(R"({"asset": {"version": "2.0"}, "nodes": [)"); }, "is not valid JSON"},
    {"AccessorPastItsBufferView", glb([](GltfFile& f) { accessor(f, "positions0")["count"] = 4; }),
     "mesh \"Body\" primitive 0 POSITION (accessor 0): 4 elements from byte 0 run past the end of buffer view 0"},
    {"AccessorOffsetPastItsBufferView", glb([](GltfFile& f) { accessor(f, "times")["byteOffset"] = 4; }),
     "key times (accessor 12): 3 elements from byte 4 run past the end of buffer view 12"},
    {"BufferViewPastItsBuffer", glb([](GltfFile& f) { f.doc["bufferViews"][5]["byteOffset"] = 4000; }), "buffer view 5"},
    {"MissingBufferView", glb([](GltfFile& f) { accessor(f, "normals1")["bufferView"] = 99; }), "buffer view 99"},
    {"IndexOutOfRange", glb([](GltfFile& f) { f.set<std::uint16_t>("indices1", 2, 0, 3); }),
     "mesh \"Body\" primitive 1: index 3 (at 2) is out of range of the 3 vertices"},
    {"JointOutOfRangeOfTheSkin", glb([](GltfFile& f) { f.set<std::uint8_t>("joints0", 1, 0, 2); }),
     "mesh \"Body\": vertex 1 names joint 2 but skin \"Rig\" has 2 joints"},
    {"NegativeWeight", glb([](GltfFile& f) { f.set<float>("weights0", 0, 1, -0.5f); }), "WEIGHTS_0: vertex 0 has a negative weight"},
    {"WeightsAllZero", glb([](GltfFile& f) { f.set<float>("weights1", 2, 0, 0.0f); }),
     "primitive 1 WEIGHTS_0: vertex 2 has weights that are all zero"},
    {"NonFinitePosition", glb([](GltfFile& f) { f.set<float>("positions0", 1, 0, nan); }),
     "POSITION (accessor 0): element 1 is not a finite number"},
    {"NonFiniteNormal", glb([](GltfFile& f) { f.set<float>("normals0", 2, 2, std::numeric_limits<float>::infinity()); }),
     "NORMAL (accessor 1): element 2 is not a finite number"},
    {"NonFiniteKeyTime", glb([](GltfFile& f) { f.set<float>("times", 1, 0, nan); }), "channel 0 key times (accessor 12): element 1"},
    {"NonFiniteKey", glb([](GltfFile& f) { f.set<float>("hipsKeys", 1, 3, nan); }), "channel 1 rotations (accessor 15): element 1"},
    {"NonFiniteInverseBindMatrix", glb([](GltfFile& f) { f.set<float>("ibm", 1, 13, nan); }),
     "skin \"Rig\" inverseBindMatrices (accessor 11): element 1 is not a finite number"},
    {"TranslationOverflowingADouble",
     [](GltfFile& f) {
         // A json number cannot hold 1e999, so a marker value is written first and exchanged in
         // the text afterwards. The marker contains a dot, which base64 never does, so the search
         // cannot hit the buffer's data: uri.
         f.doc["nodes"][2]["translation"] = {0.5, 12345.5, 0};
         // The text form is used because it has no length fields; the replacement is two
         // characters shorter and would leave a .glb with wrong chunk lengths.
         std::string text = f.gltf();
         text.replace(text.find("12345.5"), 7, "1e999");
         return modeltest::bytesOf(text);
     },
     "is not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e999')"},
    {"ZeroRotation", glb([](GltfFile& f) { f.doc["nodes"][2]["rotation"] = {0, 0, 0, 0}; }), "node \"Chest\": rotation is a zero quaternion"},
    {"KeyTimesNotAscending", glb([](GltfFile& f) { f.set<float>("times", 2, 0, 0.5f); }),
     "animation \"Run\" channel 0: key times are not ascending at key 2"},
    {"KeysFewerThanTimes", glb([](GltfFile& f) { accessor(f, "chestKeys")["count"] = 2; }), "has 2 values for 3 key times"},
    {"ChannelNodeMissing", glb([](GltfFile& f) { f.doc["animations"][0]["channels"][1]["target"]["node"] = 42; }),
     "animation \"Run\" channel 1: targets node 42, which does not exist"},
    {"CubicSplineKeys", glb([](GltfFile& f) { f.doc["animations"][1]["samplers"][0]["interpolation"] = "CUBICSPLINE"; }),
     "animation \"Idle\" channel 0: CUBICSPLINE keys are not supported"},
    {"NodeCycle", glb([](GltfFile& f) { f.doc["nodes"][2]["children"] = {1}; }), "is in a cycle of nodes"},
    {"NodeWithTwoParents", glb([](GltfFile& f) { f.doc["nodes"][0]["children"] = {2}; }), "node \"Chest\" is a child of both"},
    {"ChildMissing", glb([](GltfFile& f) { f.doc["nodes"][3]["children"] = {9}; }), "node \"Leg\": child 9 does not exist"},
    {"NotTriangles", glb([](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["mode"] = 1; }), "only triangle lists are supported"},
    {"WrongPositionType", glb([](GltfFile& f) { accessor(f, "positions0")["type"] = "VEC2"; }), "expects VEC3, got VEC2"},
    {"JointsWithoutWeights", glb([](GltfFile& f) { f.doc["meshes"][0]["primitives"][1]["attributes"].erase("WEIGHTS_0"); }),
     "JOINTS_0 and WEIGHTS_0 come together"},
    {"FewerInverseBindMatricesThanJoints", glb([](GltfFile& f) { accessor(f, "ibm")["count"] = 1; }),
     "has 1 inverse bind matrices for 2 joints"},
    {"ExternalBufferWithoutAFolder", [](GltfFile& f) { return modeltest::bytesOf(f.gltf("Rig.bin")); }, "only data: uris are allowed"},
};

class DamagedModel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModel, IsRefusedWithTheFileAndTheReason) {
    // Each row starts from a newly built model, so damages never add up.
    GltfFile file = modeltest::skinnedModel();
    const std::vector<std::uint8_t> bytes = GetParam().make(file);
    // Only ModelError is caught here. Any other exception leaves the test body and gtest reports
    // it as a failure, so the type of the error is checked too.
    try {
        (void)engine::readModel(bytes, "models/Rig.glb");
        FAIL() << "the damaged model was read";
    } catch (const engine::ModelError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the file's name.
        EXPECT_EQ(what.rfind("models/Rig.glb: ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().reason), std::string::npos) << what;
    }
}

// Names each case after its row, so a failure reads IsRefusedWithTheFileAndTheReason/NodeCycle and
// not a bare index.
INSTANTIATE_TEST_SUITE_P(Table, DamagedModel, ::testing::ValuesIn(kDamages), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
