// Bad content never builds a scene: each mistake is a logged error naming the file and the JSON
// pointer of the bad place, and the scene that was running stays as it was.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ContentTest.h"
#include "engine/core/Log.h"

namespace enginetest {
namespace {

// Loads a good scene, then a broken one, and checks that the good one survives and that the log
// explains the refusal. Each row of the table at the end supplies the files to write and two
// pieces of text to look for: the place of the mistake and part of its explanation. One test body
// serves all rows, so a new kind of mistake needs only a new row. The rows rely on two names:
// Keeper belongs to the good scene, and A is the first object of the bad one.
struct BadContent {
    const char* name;                                      ///< for the test name
    std::vector<std::pair<std::string, std::string>> files;  ///< scenes/Bad.json and what it needs
    const char* where;                                     ///< file and pointer the error must name
    const char* what;                                      ///< and a piece of its explanation

    // GoogleTest finds this function through the argument's type and prints the row's name in
    // messages; without it, a failure would show the struct as raw bytes.
    friend void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }
};

class ContentErrorTest : public ContentTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(ContentErrorTest, SceneIsNotBuiltAndTheErrorNamesFileAndPlace) {
    folder.write("scenes/Good.json", R"({"objects": [ { "name": "Keeper", "components": [ { "type": "Probe" } ] } ]})");
    for (const auto& [path, text] : GetParam().files) folder.write(path, text);
    engine::Runtime& rt = start();
    rt.loadScene("Good");
    rt.frame(0.02f);
    ASSERT_NE(rt.findObject("Keeper"), nullptr);
    int loads = 0;
    // Subscribed after the good scene has loaded, so the count covers the bad scene alone and must
    // stay at 0.
    rt.sceneLoaded.subscribe([&](engine::Scene&) { ++loads; });

    // Capturing starts just before the bad load, so an error logged while the good scene loaded
    // cannot satisfy the checks below.
    engine::log::Capture capture;
    rt.loadScene("Bad");
    rt.frame(0.02f);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(rt.activeScene().name(), "Good");
    EXPECT_NE(rt.findObject("Keeper"), nullptr);
    // A is the outermost object even in rows whose mistake sits in a child or a template, so this
    // also catches a scene left half built.
    EXPECT_EQ(rt.findObject("A"), nullptr) << "nothing of the bad scene is alive";
    EXPECT_TRUE(capture.contains(GetParam().where, engine::log::Level::error));
    EXPECT_TRUE(capture.contains(GetParam().what, engine::log::Level::error));
}

/// A scene of one object "A" with one probe carrying `members`.
std::string probeScene(const std::string& members) {
    // The text before the members ends in a comma, so they must not be empty or the JSON itself
    // would be malformed. The probe is the first component of the first object, so a member "sped"
    // is reported at /objects/0/components/0/sped.
    return R"({"objects": [ { "name": "A", "components": [ { "type": "Probe", )" + members + " } ] } ]}";
}

// Pointers count from 0: the bad speed is in the second probe of A's first child, hence
// children/0/components/1. A template cycle is reported where it closes, so Ping to Pong to Ping
// names Pong's file. The layer 4294967296 is 2 to the power 32, which would become 0 if cut to 32
// bits. The number 1e999 is beyond a double's largest value, about 1.8e308. Rows that fail as
// invalid JSON or for nesting expect just the file, with no pointer. Row names become test names,
// so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ContentErrorTest,
    ::testing::Values(
        BadContent{"unknownComponentType",
                   {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ]})"}},
                   "scenes/Bad.json#/objects/0/components/0/type", "unknown component type \"Nope\""},
        BadContent{"unknownField", {{"scenes/Bad.json", probeScene(R"("sped": 1)")}},
                   "scenes/Bad.json#/objects/0/components/0/sped", "unknown field"},
        BadContent{"stringForAFloat",
                   {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "children": [ { "name": "B",
                       "components": [ { "type": "Probe" }, { "type": "Probe", "speed": "fast" } ] } ] } ]})"}},
                   "scenes/Bad.json#/objects/0/children/0/components/1/speed", "expects a number"},
        BadContent{"danglingLocalId", {{"scenes/Bad.json", probeScene(R"("partner": 7)")}},
                   "scenes/Bad.json#/objects/0/components/0/partner", "local id 7"},
        BadContent{"duplicateLocalId",
                   {{"scenes/Bad.json", R"({"objects": [ { "id": 1, "name": "A" }, { "id": 1, "name": "B" } ]})"}},
                   "scenes/Bad.json#/objects/1/id", "used twice"},
        BadContent{"templateNestsItself",
                   {{"scenes/Bad.json", R"({"objects": [ { "template": "templates/Loop.json", "name": "A" } ]})"},
                    {"templates/Loop.json", R"({"root": { "name": "Loop", "children": [ { "template": "templates/Loop.json" } ] }})"}},
                   "templates/Loop.json#/root/children/0/template", "template cycle"},
        BadContent{"templateCycleThroughAnother",
                   {{"scenes/Bad.json", R"({"objects": [ { "template": "templates/Ping.json", "name": "A" } ]})"},
                    {"templates/Ping.json", R"({"root": { "name": "Ping", "children": [ { "template": "templates/Pong.json" } ] }})"},
                    {"templates/Pong.json", R"({"root": { "name": "Pong", "children": [ { "template": "templates/Ping.json" } ] }})"}},
                   "templates/Pong.json#/root/children/0/template", "template cycle"},
        BadContent{"assetPathClimbsOut", {{"scenes/Bad.json", probeScene(R"("data": "../x.json")")}},
                   "scenes/Bad.json#/objects/0/components/0/data", "leaves the content folder"},
        BadContent{"absoluteAssetPath", {{"scenes/Bad.json", probeScene(R"("data": "/etc/hostname")")}},
                   "scenes/Bad.json#/objects/0/components/0/data", "must be relative"},
        BadContent{"templatePathClimbsOut",
                   {{"scenes/Bad.json", R"({"objects": [ { "template": "templates/../../x.json", "name": "A" } ]})"}},
                   "scenes/Bad.json#/objects/0/template", "leaves the content folder"},
        BadContent{"unknownAssetTypeInAFile",
                   {{"scenes/Bad.json", probeScene(R"("data": "data/Odd.json")")},
                    {"data/Odd.json", R"({"type": "Nope", "amount": 1})"}},
                   "data/Odd.json#/type", "unknown data asset type \"Nope\""},
        BadContent{"unknownAssetTypeInline", {{"scenes/Bad.json", probeScene(R"("data": { "type": "Nope" })")}},
                   "scenes/Bad.json#/objects/0/components/0/data/type", "unknown data asset type"},
        BadContent{"badTag", {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "tag": "Boss" } ]})"}},
                   "scenes/Bad.json#/objects/0/tag", "\"Boss\""},
        BadContent{"badLayer",
                   {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "children": [ { "name": "B", "layer": "Water" } ] } ]})"}},
                   "scenes/Bad.json#/objects/0/children/0/layer", "layer"},
        BadContent{"layerNumberThatWouldWrap",
                   {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "layer": 4294967296 } ]})"}},
                   "scenes/Bad.json#/objects/0/layer", "layer"},
        BadContent{"malformedJson", {{"scenes/Bad.json", R"({"objects": [ { "name": "A" )"}},
                   "scenes/Bad.json", "not valid JSON"},
        BadContent{"zeroQuaternion", {{"scenes/Bad.json", R"({"objects": [ { "name": "A", "rotation": [0, 0, 0, 0] } ]})"}},
                   "scenes/Bad.json#/objects/0/rotation", "length above 0"},
        BadContent{"nestedTooDeep",
                   {{"scenes/Bad.json", probeScene("\"label\": " + std::string(150, '[') + std::string(150, ']'))}},
                   "scenes/Bad.json", "nests arrays and objects"},
        BadContent{"numberTooBigForADoubleInAnAsset",
                   {{"scenes/Bad.json", probeScene(R"("data": "data/Big.json")")}, {"data/Big.json", R"({"type": "ProbeData", "amount": 1e999})"}},
                   "data/Big.json", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
