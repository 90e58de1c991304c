// The spawner: a copy of its template every period at its own position with a random turn, and
// a trigger volume that destroys whatever body enters it, its own copies included.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PropsTest.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Random.h"
#include "engine/math/Quat.h"
#include "src/props/Spawner.h"

namespace {

using engine::Vec3;
using Tarvex::Runtime::DebugSystem::Spawner;

constexpr float kFrame = 0.1f;   ///< frames of five steps keep the period count exact
constexpr float kPeriod = 0.25f; ///< so a copy comes on the third frame after the start frame

class SpawnerTest : public propstest::PropsTest {
protected:
    /// A spawner of the shipped crate; `volumeCentre` places its trigger volume (local).
    Spawner& spawner(const Vec3& at, const Vec3& volumeCentre, float period = kPeriod, bool withTemplate = true) {
        engine::SceneObject& o = object("Spawner", at);
        volume(o, {3, 3, 3}).setCenter(volumeCentre);
        auto& s = o.addComponent<Spawner>();
        s.timePeriod = period;
        if (withTemplate) s.spawnTemplate = library.loadTemplate("templates/props/Crate.json");
        return s;
    }
    /// The spawned crates now in the scene (the copies keep the template's name).
    std::vector<engine::SceneObject*> copies() {
        std::vector<engine::SceneObject*> out;
        for (const auto& r : runtime.activeScene().roots()) {
            if (r->name() == "Crate" && !r->isDoomed()) out.push_back(r.get());
        }
        return out;
    }

    engine::ContentLibrary library{TARVEX_CONTENT_DIR};  ///< the shipped templates
};

TEST_F(SpawnerTest, TheFirstCopyComesOnePeriodAfterStartAtTheSpawnerWithARandomTurn) {
    const Vec3 at{4, 10, -2};
    spawner(at, {0, -30, 0});  // the volume far below: the copy lives
    engine::Random::seed(11);
    frames(3, kFrame);
    EXPECT_TRUE(copies().empty()) << "0.2 s after start";
    frame(kFrame);
    auto made = copies();
    ASSERT_EQ(made.size(), 1u) << "0.3 s after start";
    EXPECT_EQ(made[0]->transform().position(), at);

    engine::Random::seed(11);
    const float x = engine::Random::range(0.0f, 360.0f);
    const float y = engine::Random::range(0.0f, 360.0f);
    const float z = engine::Random::range(0.0f, 360.0f);
    const engine::Quat expected = engine::Quat::fromEuler(x, y, z);
    EXPECT_GT(std::fabs(engine::dot(made[0]->transform().rotation(), expected)), 1.0f - 1e-5f);
    EXPECT_LT(std::fabs(engine::dot(expected, engine::Quat{})), 0.999f) << "the draws turned it";

    frames(3, kFrame);
    EXPECT_EQ(copies().size(), 2u) << "one more a period later";
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
}

TEST_F(SpawnerTest, ACopyInsideTheSpawnersOwnVolumeIsDestroyed) {
    spawner({0, 5, 0}, {0, 0, 0});
    frames(4, kFrame);
    auto made = copies();
    ASSERT_EQ(made.size(), 1u);
    engine::Ref<engine::SceneObject> copy(made[0]);
    frame(kFrame);  // its first step inside the volume
    EXPECT_FALSE(copy) << "gone at the end of that frame";
    EXPECT_TRUE(copies().empty());
}

TEST_F(SpawnerTest, SetUpMistakesAreLoggedAndNothingIsSpawned) {
    struct Case {
        const char* what;
        float period;
        bool withTemplate;
        const char* logged;
    };
    const Case cases[] = {
        {"no template", kPeriod, false, "field \"template\" is not set"},
        {"zero period", 0.0f, true, "field \"timePeriod\""},
        {"negative period", -1.0f, true, "field \"timePeriod\""},
    };
    for (const Case& c : cases) {
        log.clear();
        engine::Ref<engine::SceneObject> s(&spawner({0, 5, 0}, {0, -30, 0}, c.period, c.withTemplate).object());
        frames(8, kFrame);
        EXPECT_TRUE(log.contains(c.logged, engine::log::Level::error)) << c.what;
        EXPECT_TRUE(copies().empty()) << c.what;
        runtime.destroy(*s);
        frame(kFrame);
    }
}

}  // namespace
