// The controller as content: the name hash, the ids a loaded asset gives its states and
// parameters (the animator's own), and the asset errors that refuse it.

#include <string>

#include <gtest/gtest.h>

#include "AnimRig.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "tests/support/ScratchFolder.h"

namespace animtest {
namespace {

using engine::Animator;

// Fixed numbers pin the hash itself, since ids made and compared with the same function would
// agree even if it changed. A result of 2^31 or more turns negative when read as an int: "a"
// hashes to 3826002220, and subtracting 2^32 gives -468965076.
TEST(NameHash, IsFnv1a32ReadAsInt) {
    struct Case {
        const char* name;
        int id;
    };
    for (const Case& c : {Case{"", -2128831035}, Case{"a", -468965076}, Case{"foobar", -1080231576},
                          Case{"Speed", 174817312}, Case{"OpenTheDoor", -1432124168}}) {
        EXPECT_EQ(Animator::stringToHash(c.name), c.id) << '"' << c.name << '"';
    }
    // Case counts, so a name must be spelled the same in content and in code.
    EXPECT_NE(Animator::stringToHash("speed"), Animator::stringToHash("Speed"));
}

// {"states": ..., "transitions": ...} of a layer with states Idle and Run around `extra`.
std::string controllerJson(const std::string& transitions, const std::string& more = "") {
    // Run is listed before the default state Idle, so a default index of 1 can only come from
    // looking up the name. `transitions` must be a complete JSON array, while `more` is spliced in
    // behind Idle and must begin with a comma. One clip is a file path and the other is written
    // inline, which covers both forms.
    return R"({"type": "AnimatorController",
      "parameters": [{"name": "Speed", "value": 0.5}],
      "layers": [{"name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",
        "states": [{"name": "Run", "clip": "anim/Run.json", "speed": 2},
                   {"name": "Idle", "clip": {"type": "AnimationClip", "name": "Idle",
                      "channels": [{"target": "Hips", "path": "translation", "times": [0, 1],
                                    "values": [[0, 1, 0], [0, 1.1, 0]]}]}, "loop": true})" +
           more + R"(],
        "transitions": )" + transitions + "}]}";
}

const std::string kRunClip = R"({"type": "AnimationClip", "name": "Run", "channels": [
    {"target": "Head", "path": "rotation", "interpolation": "step", "times": [0, 0.35, 0.7],
     "values": [[0, 0, 0], [0, 30, 0], [0, 0, 0]]}]})";
// Speed starts at 0.5 in controllerJson(), already above 0.01, so this transition starts on the
// first frame without any setFloat().
const std::string kGoodTransitions =
    R"([{"from": "Idle", "to": "Run", "duration": 0.2,
         "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.01}]}])";

class ControllerAsset : public AnimRig {
protected:
    // controllerJson() always refers to this clip file, so it has to exist before any test loads a
    // controller.
    ControllerAsset() { folder.write("anim/Run.json", kRunClip); }

    testsupport::ScratchFolder folder{"content"};          ///< the content root
    // Declared after `folder` because members are initialised in declaration order and this one
    // needs the folder's path.
    engine::ContentLibrary lib{folder.path()}; ///< reads it
};

TEST_F(ControllerAsset, LoadsWithTheAnimatorsIdsAndDrivesIt) {
    folder.write("anim/Enemy.json", controllerJson(kGoodTransitions));
    auto c = lib.load<engine::AnimatorController>("anim/Enemy.json");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->isReady());
    ASSERT_EQ(c->layers.size(), 1u);
    const engine::AnimatorLayer& base = c->layers[0];
    EXPECT_EQ(c->parameters[0].id, Animator::stringToHash("Speed"));
    EXPECT_EQ(base.states[0].id, Animator::stringToHash("Run"));
    EXPECT_EQ(base.states[1].id, Animator::stringToHash("Idle"));
    EXPECT_EQ(base.defaultIndex, 1);
    EXPECT_TRUE(base.ikPass);
    EXPECT_FLOAT_EQ(base.states[0].length(), 0.35f);  // 0.7 s of clip at speed 2
    ASSERT_TRUE(base.states[0].clip);
    // The clip file asks for "step", so this also shows that the state holds the clip read from
    // anim/Run.json.
    EXPECT_EQ(base.states[0].clip->channels[0].interpolation, engine::KeyInterpolation::step);

    Animator& a = spawnAnimated(c);
    EXPECT_EQ(a.currentStateId(), Animator::stringToHash("Idle"));
    // The animator starts with the parameter value given in the asset; nothing has set it here.
    EXPECT_FLOAT_EQ(a.getFloat(Animator::stringToHash("Speed")), 0.5f);
    frame(0.1f);  // Speed 0.5 > 0.01: on its way to Run
    EXPECT_EQ(a.currentStateId(), Animator::stringToHash("Run"));
}

struct BadCase {
    const char* name;
    std::string transitions;  ///< the layer's transitions
    std::string moreStates;   ///< appended to its states
    const char* where;        ///< the JSON pointer the error names
    const char* reason;       ///< what it says
};

TEST_F(ControllerAsset, RefusesWhatCannotBePlayed) {
    // Builds an array of one transition in which only the three names vary, so a case can get one
    // of them wrong and keep the rest valid.
    const auto transition = [](const char* from, const char* to, const char* parameter) {
        return std::string(R"([{"from": ")") + from + R"(", "to": ")" + to +
               R"(", "conditions": [{"parameter": ")" + parameter + R"(", "mode": "less", "threshold": 1}]}])";
    };
    // Each case breaks one thing in an otherwise loadable controller. Appended states are reported
    // as states/2 because Run and Idle take indices 0 and 1. The last case puts its mistake inside
    // an inline clip, and the pointer must lead down to that clip's channel.
    const BadCase cases[] = {
        {"unknownTarget", transition("Idle", "Walk", "Speed"), "", "#/layers/0/transitions/0/to", "no state \"Walk\""},
        {"unknownSource", transition("Sit", "Run", "Speed"), "", "#/layers/0/transitions/0/from", "no state \"Sit\""},
        {"toItself", transition("Run", "Run", "Speed"), "", "#/layers/0/transitions/0/to", "must lead to another state"},
        {"unknownParameter", transition("Idle", "Run", "Sped"), "", "#/layers/0/transitions/0/conditions/0/parameter",
         "no parameter \"Sped\""},
        {"noConditions", R"([{"from": "Idle", "to": "Run", "conditions": []}])", "", "#/layers/0/transitions/0/conditions",
         "needs at least one condition"},
        {"unknownMode", R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "equals", "threshold": 1}]}])",
         "", "#/layers/0/transitions/0/conditions/0/mode", "unknown value \"equals\""},
        {"duplicateState", kGoodTransitions, R"(, {"name": "Run"})", "#/layers/0/states/2", "declared twice"},
        {"stateWithoutName", kGoodTransitions, R"(, {"clip": null})", "#/layers/0/states/2", "needs \"name\""},
        {"clipKeysOutOfOrder", kGoodTransitions,
         R"(, {"name": "Fall", "clip": {"type": "AnimationClip", "channels": [{"target": "Hips", "path": "scale",
             "times": [1, 0], "values": [[1, 1, 1], [2, 2, 2]]}]}})",
         "#/layers/0/states/2/clip/channels/0", "key times that do not ascend"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, and its path forms the start of the expected text, as in
        // "anim/toItself.json#/layers/0/transitions/0/to".
        const std::string path = std::string("anim/") + c.name + ".json";
        folder.write(path, controllerJson(c.transitions, c.moreStates));
        // Created anew for each case, so an error from an earlier one cannot satisfy the checks
        // below.
        engine::log::Capture log;
        EXPECT_FALSE(lib.loadAsset(path));
        // On failure the last captured message is printed; the check for an empty list is needed
        // because back() on an empty vector is undefined.
        EXPECT_TRUE(log.contains(path + c.where, engine::log::Level::error)) << (log.entries().empty() ? "" : log.entries().back().message);
        EXPECT_TRUE(log.contains(c.reason, engine::log::Level::error));
    }
}

}  // namespace
}  // namespace animtest
