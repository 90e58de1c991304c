// Scene loads: asynchronous, single mode, kept objects, the scene-loaded notification.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentTest.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/scene/Scene.h"

namespace enginetest {
namespace {

class SceneLoadTest : public ContentTest {
protected:
    // The content is written before start() is called. "Crate" and "Box" differ on purpose: the
    // instance's name comes from the scene, while its probe keeps logging under the template's
    // label "crate".
    SceneLoadTest() {
        folder.write("scenes/First.json", R"({"objects": [
            { "name": "Keeper", "components": [ { "type": "Probe", "label": "keeper" } ] },
            { "name": "Old", "components": [ { "type": "Probe", "label": "old" } ],
              "children": [ { "name": "OldChild", "components": [ { "type": "Probe", "label": "oldChild" } ] } ] }
        ]})");
        folder.write("scenes/Second.json", R"({"objects": [
            { "name": "New", "components": [ { "type": "Probe", "label": "new" } ] },
            { "template": "templates/Crate.json", "name": "Box" }
        ]})");
        folder.write("templates/Crate.json", R"({"root": {
            "name": "Crate", "components": [ { "type": "Probe", "label": "crate" } ] }})");
        // The notification goes into the same log as the probes' hooks, so one comparison covers
        // its place among them.
        start().sceneLoaded.subscribe([](engine::Scene& s) { hookLog().push_back("sceneLoaded." + s.name()); });
    }
    std::vector<std::string> takeLog() { return takeHookLog(); }
};

TEST_F(SceneLoadTest, LoadCompletesAtTheEndOfAFrameAndReplacesEverythingNotKept) {
    runtime->loadScene("First");
    EXPECT_TRUE(runtime->isLoading());
    EXPECT_EQ(runtime->findObject("Keeper"), nullptr) << "never inside the call";
    // The request alone runs no hook: objects are neither built nor brought to life until a frame
    // runs.
    EXPECT_TRUE(hookLog().empty());

    runtime->frame(0.02f);
    EXPECT_FALSE(runtime->isLoading());
    EXPECT_EQ(runtime->activeScene().name(), "First");
    // Alive, then the notification, and started only in the next frame.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"keeper.created", "keeper.enabled", "old.created", "old.enabled",
                                                   "oldChild.created", "oldChild.enabled", "sceneLoaded.First"}));
    runtime->frame(0.02f);
    // Just the first entry is compared, because a frame of 0.02 s can hold a physics step as well,
    // and the point here is that started() precedes everything else.
    EXPECT_EQ(takeLog().front(), "keeper.started");

    runtime->keepAcrossLoads(*runtime->findObject("Keeper"));
    runtime->loadScene("Second");
    // Asking for a load removes nothing yet; the old objects still get the whole coming frame, as
    // the updates in the log below show.
    EXPECT_NE(runtime->findObject("Old"), nullptr);
    runtime->frame(0.01f);  // no physics step: only update and afterUpdate before the load
    // The order is the rule being tested: the old scene's probes finish both update passes, then
    // each is disabled and destroyed, a parent before its child, and only then are the new ones
    // created. The keeper shows up in the updates alone, as it is neither disabled nor created
    // again.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"keeper.update", "old.update", "oldChild.update", "keeper.afterUpdate",
                                                   "old.afterUpdate", "oldChild.afterUpdate", "old.disabled",
                                                   "old.destroying", "oldChild.disabled", "oldChild.destroying",
                                                   "new.created", "new.enabled", "crate.created", "crate.enabled",
                                                   "sceneLoaded.Second"}));
    EXPECT_EQ(runtime->findObject("Old"), nullptr);
    EXPECT_NE(runtime->findObject("Box"), nullptr) << "a template instance takes the name given in the scene";
    // An ASSERT, since the next line reads through the pointer.
    ASSERT_NE(runtime->findObject("Keeper"), nullptr);
    EXPECT_EQ(runtime->findObject("Keeper")->scene(), &runtime->keptScene());

    runtime->frame(0.005f);  // 0.015 s built up: still no physics step
    // The new probes are started ahead of all updates. The keeper gets no second started(),
    // because the load left it alive.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"new.started", "crate.started", "keeper.update", "new.update",
                                                   "crate.update", "keeper.afterUpdate", "new.afterUpdate",
                                                   "crate.afterUpdate"}));
}

/// Logs the drawing slot and the presenting of the picture into the hook log.
class PictureLog final : public engine::FrameSystem {
public:
    // Both calls write to the hook log, so the picture can be placed against the building of the
    // scenes.
    void render() override { hookLog().push_back("render"); }
    void present() override { hookLog().push_back("present"); }
};

TEST_F(SceneLoadTest, RequestsAreHeardAsTheyAreMadeAndThePictureIsShownBeforeTheLoadIsBuilt) {
    std::vector<std::string> requests;
    runtime->loadRequested.subscribe([&](const std::string& name) { requests.push_back(name); });
    PictureLog picture;
    runtime->addSystem(picture);
    runtime->loadScene("First");
    // Build index 1 is "Second", and the request is announced under that name, just like one made
    // by name.
    runtime->loadScene(1);
    runtime->loadScene("Nowhere");  // refused: not heard
    runtime->loadScene(42);
    // Compared before any frame has run: the requests are heard inside loadScene() itself. The two
    // refused ones, "Nowhere" and 42, leave no entry.
    EXPECT_EQ(requests, (std::vector<std::string>{"First", "Second"}));

    runtime->frame(0.01f);
    // Both loads complete in turn at the end of the frame, after the picture was presented.
    const std::vector<std::string> log = takeLog();
    // The entries are read by index below, so a log that is too short has to end the test here.
    ASSERT_GE(log.size(), 3u);
    // No scene is loaded while this frame runs its hooks, so no probe entry can come before the
    // picture.
    EXPECT_EQ(log[0], "render");
    EXPECT_EQ(log[1], "present");
    EXPECT_EQ(log.back(), "sceneLoaded.Second");
    // The first load is not skipped in favour of the second: "First" is built and announced, then
    // replaced.
    EXPECT_NE(std::find(log.begin(), log.end(), "sceneLoaded.First"), log.end());
    // The picture log is a local, so it leaves the runtime before it is destroyed.
    runtime->removeSystem(picture);
}

TEST_F(SceneLoadTest, EveryBuiltObjectAndComponentKeepsTheFileAndPointerItCameFrom) {
    folder.write("scenes/Third.json", R"({"objects": [
        { "name": "Top", "children": [ { "name": "Low", "components": [ { "type": "Probe" }, { "type": "Probe" } ] } ] },
        { "template": "templates/Shelf.json", "name": "Shelf" }
    ]})");
    folder.write("templates/Shelf.json", R"({"root": {
        "name": "Shelf", "components": [ { "type": "Probe" } ],
        "children": [ { "name": "Board", "components": [ { "type": "Probe" } ] } ] }})");
    // Built straight from the library and not yet added to the runtime, so the places are checked
    // on the scene as it was read.
    std::unique_ptr<engine::Scene> scene = lib.buildScene("Third", -1);
    ASSERT_NE(scene, nullptr);
    const engine::SceneObject& low = *scene->roots()[0]->children()[0];
    EXPECT_EQ(scene->roots()[0]->source(), "scenes/Third.json#/objects/0");
    EXPECT_EQ(low.source(), "scenes/Third.json#/objects/0/children/0");
    // "Low" carries two probes of the same type, so only the index at the end of the pointer tells
    // them apart; the second one is number 1.
    EXPECT_EQ(low.components()[1]->source(), "scenes/Third.json#/objects/0/children/0/components/1");
    // An instance is placed by the scene; what it is made of is written in the template.
    const engine::SceneObject& shelf = *scene->roots()[1];
    EXPECT_EQ(shelf.source(), "scenes/Third.json#/objects/1");
    EXPECT_EQ(shelf.components()[0]->source(), "templates/Shelf.json#/root/components/0");
    EXPECT_EQ(shelf.children()[0]->source(), "templates/Shelf.json#/root/children/0");
    // A copy made at run time keeps its original's places; an object made in code has none.
    runtime->addScene(std::move(scene));
    engine::SceneObject& copy = runtime->instantiate(*runtime->findObject("Shelf"));
    EXPECT_EQ(copy.children()[0]->components()[0]->source(), "templates/Shelf.json#/root/children/0/components/0");
    // Compares addresses and not text: the original and the copy must hand out the very same
    // string.
    EXPECT_EQ(&copy.children()[0]->source(), &runtime->findObject("Shelf")->children()[0]->source()) << "shared, not copied";
    EXPECT_EQ(runtime->createObject("Made").source(), "");
}

TEST_F(SceneLoadTest, UnknownSceneLogsAnErrorAndNothingElseHappens) {
    runtime->loadScene("First");
    runtime->frame(0.02f);
    // Drops the entries of the load itself, so the log below holds only what happens after the
    // refused requests.
    takeLog();

    engine::log::Capture capture;
    runtime->loadScene("Nowhere");
    runtime->loadScene(42);
    EXPECT_TRUE(capture.contains("\"Nowhere\"", engine::log::Level::error));
    EXPECT_TRUE(capture.contains("build index 42", engine::log::Level::error));
    // A refused request leaves no load pending, so the end of the next frame has nothing to
    // complete.
    EXPECT_FALSE(runtime->isLoading());
    runtime->frame(0.01f);
    // An ordinary first frame of "First": no created, destroying or sceneLoaded entry, so the
    // scene was neither rebuilt nor replaced.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"keeper.started", "old.started", "oldChild.started", "keeper.update",
                                                   "old.update", "oldChild.update", "keeper.afterUpdate",
                                                   "old.afterUpdate", "oldChild.afterUpdate"}));
    EXPECT_EQ(runtime->activeScene().name(), "First");
}

TEST_F(SceneLoadTest, ThrowingSceneLoadedHandlerIsLoggedAndTheFrameGoesOn) {
    // Subscribed in addition to the fixture's own handler, which logs the scene's name.
    runtime->sceneLoaded.subscribe([](engine::Scene&) { throw engine::MissingReference("the menu is gone"); });
    runtime->loadScene("First");
    engine::log::Capture capture;
    // The load completes inside this frame, so the handler throws there too; the exception must be
    // caught before it reaches the caller.
    EXPECT_NO_THROW(runtime->frame(0.02f));
    EXPECT_TRUE(capture.contains("sceneLoaded", engine::log::Level::error));
    EXPECT_TRUE(capture.contains("the menu is gone", engine::log::Level::error));
    EXPECT_EQ(runtime->time().frameCount(), 1) << "the frame was finished";
    EXPECT_NE(runtime->findObject("Keeper"), nullptr);
    runtime->frame(0.02f);
    // One update from two frames: the first frame ran its updates before the keeper existed, and
    // the second shows that the loaded scene works despite the throwing handler.
    EXPECT_EQ(entriesOf("keeper.update").size(), 1u);
}

}  // namespace
}  // namespace enginetest
