// An animated object as content plays in a game session: the scene names the animator and its
// controller file, the session's animation slot runs it every frame, in scaled time.

#include <memory>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/anim/Animator.h"
#include "tests/support/ScratchFolder.h"

namespace animtest {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"id": 1, "name": "Door", "components": [{"type": "Animator", "controller": "anim/Door.json"}],
   "children": [{"name": "Frame", "children": [{"name": "LeafLeft", "position": [0, 0, 0]}]}]}]})";

// Closed holds the leaf; OpenTheDoor slides it 1 m left over 1 s and stays open.
constexpr const char* kController = R"({"type": "AnimatorController",
  "layers": [{"name": "Base", "defaultState": "Closed", "states": [
    {"name": "Closed", "clip": {"type": "AnimationClip", "name": "Closed", "channels": [
      {"target": "LeafLeft", "path": "translation", "times": [0, 1], "values": [[0, 0, 0], [0, 0, 0]]}]}},
    {"name": "OpenTheDoor", "loop": false, "clip": {"type": "AnimationClip", "name": "OpenTheDoor", "channels": [
      {"target": "LeafLeft", "path": "translation", "times": [0, 1], "values": [[0, 0, 0], [-1, 0, 0]]}]}}]}]})";

TEST(AnimatedScene, TheDoorOpensInScaledTimeAndStaysOpen) {
    testsupport::ScratchFolder content{"content"};
    testsupport::ScratchFolder data{"content"};
    content.write("project.json", R"({"tags": ["Untagged"], "layers": ["Default", "TransparentFX", "Ignore Raycast"],
                                      "buildList": ["DoorCheck"], "fixedStep": 0.02})");
    content.write("scenes/DoorCheck.json", kScene);
    content.write("anim/Door.json", kController);
    auto session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{content.path(), data.path(), 1});
    ASSERT_TRUE(session->start("DoorCheck"));
    session->backend().step();
    engine::SceneObject* door = session->runtime().findObject("Door");
    ASSERT_TRUE(door);
    engine::Animator* animator = door->getComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    engine::Transform& leaf = *door->transform().find("LeafLeft");
    EXPECT_EQ(animator->currentStateId(), engine::Animator::stringToHash("Closed"));

    animator->play(engine::Animator::stringToHash("OpenTheDoor"));
    for (int i = 0; i < 30; ++i) session->backend().step();  // half a second at 60 frames a second
    EXPECT_NEAR(leaf.localPosition().x, -0.5f, 1e-3f);
    session->runtime().time().setTimeScale(0.5f);
    for (int i = 0; i < 30; ++i) session->backend().step();  // a quarter of a second scaled
    EXPECT_NEAR(leaf.localPosition().x, -0.75f, 1e-3f);
    for (int i = 0; i < 120; ++i) session->backend().step();
    EXPECT_FLOAT_EQ(leaf.localPosition().x, -1.0f);
}

}  // namespace
}  // namespace animtest
