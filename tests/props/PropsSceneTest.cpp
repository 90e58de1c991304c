// The props demo scene as shipped: it builds from content, runs headless without a logged
// problem, and each prop visibly does its work within five seconds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"

namespace {

// Drives the shipped Props scene through the real content, runtime and physics with no window,
// then judges it by what moved. The fixture loads the project settings and wires library, runtime
// and physics together; the test builds the scene, runs 300 frames while tracking crates, barrels
// and spawned copies, and checks the totals at the end. The log capture is declared first, so it
// also holds whatever loading the content wrote.
class PropsScene : public ::testing::Test {
protected:
    PropsScene() {
        // Done before any content is built, so the scene's components can be found by type.
        Tarvex::registerGameTypes();
        auto settings = library.loadProjectSettings();
        if (settings) library.setSettings(*settings);
        // Settings that fail to load leave the runtime on default ones, and the build list check
        // in the test then reports the problem.
        runtime = std::make_unique<engine::Runtime>(settings.value_or(engine::ProjectSettings{}));
        runtime->setSceneSource(&library);
        physics = std::make_unique<engine::PhysicsWorld>(*runtime);
    }
    ~PropsScene() override {
        // Physics was built on a reference to the runtime, so it has to go first.
        physics.reset();
        runtime.reset();
    }

    engine::log::Capture log;                            ///< everything the load and the frames wrote
    engine::ContentLibrary library{TARVEX_CONTENT_DIR};  ///< the shipped content
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsWorld> physics;       ///< before the scene, as the game makes it
};

// Height is left out, so a crate that only rises or drops does not count as nearer the field.
float horizontalDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(PropsScene, CratesAreHerdedBarrelsFloatAndThePitSwallowsTheSpawnedCrates) {
    const int index = library.settings().buildIndexOf("Props");
    EXPECT_GE(index, 0) << "Props is in the build list";
    auto built = library.buildScene("Props", index);
    ASSERT_NE(built, nullptr);
    engine::Scene& scene = runtime->addScene(std::move(built));

    // A missing name is recorded as a failure but still returns null.
    auto find = [&](const char* name) {
        engine::SceneObject* o = scene.find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    };
    const engine::Vec3 fieldCentre = find("ForceField")->transform().position();
    std::vector<engine::SceneObject*> crates;
    float startSpread = 0.0f;
    for (const char* name : {"Crate1", "Crate2", "Crate3", "Crate4"}) {
        crates.push_back(find(name));
        startSpread += horizontalDistance(crates.back()->transform().position(), fieldCentre);
    }
    std::vector<engine::SceneObject*> barrels{find("Barrel1"), find("Barrel2")};
    // Stops on an earlier failure, such as a missing barrel, before the loop dereferences the
    // barrels.
    ASSERT_FALSE(HasFailure());

    // Refs rather than plain pointers, because a Ref turns false once its object is destroyed,
    // which is how the pit's work is counted below.
    std::vector<engine::Ref<engine::SceneObject>> spawned;
    float highestBarrel = 0.0f;
    float lowestSpawned = 1e9f;
    // 300 frames of 1/60 s make five seconds.
    for (int i = 0; i < 300; ++i) {
        runtime->frame(1.0f / 60.0f);
        for (const auto& r : scene.roots()) {
            // The name must match exactly, so the placed Crate1 to Crate4 are not taken for
            // spawned copies.
            if (r->name() != "Crate") continue;
            bool known = false;
            for (const auto& s : spawned) known = known || s.get() == r.get();
            if (!known) spawned.emplace_back(r.get());
        }
        for (const auto& s : spawned) {
            if (s) lowestSpawned = std::min(lowestSpawned, s->transform().position().y);
        }
        for (engine::SceneObject* b : barrels) highestBarrel = std::max(highestBarrel, b->transform().position().y);
    }

    for (const auto& e : log.entries()) {
        EXPECT_LT(e.level, engine::log::Level::warning) << e.message;
    }
    // Distances are summed over the four crates: a starting total of 10 must end below 7, though a
    // single crate may lag.
    float endSpread = 0.0f;
    for (engine::SceneObject* c : crates) endSpread += horizontalDistance(c->transform().position(), fieldCentre);
    EXPECT_LT(endSpread, 0.7f * startSpread) << "the crates gathered toward the field's centre";
    EXPECT_GT(highestBarrel, 2.0f) << "the barrels floated up";

    int gone = 0;
    for (const auto& s : spawned) gone += s ? 0 : 1;
    EXPECT_GE(spawned.size(), 4u) << "a crate a second";
    EXPECT_GE(gone, 3) << "the pit destroyed the ones that fell in";
    EXPECT_GT(lowestSpawned, -4.0f) << "destroyed before they reached the pit's bottom";
}

}  // namespace
