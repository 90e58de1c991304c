// HUD pieces made before any level builder wait for it, then follow its first level to the
// player character and that character's hits (the main scene makes the builder first, so only
// this bare runtime shows the waiting step).

#include <gtest/gtest.h>

#include <memory>

#include "engine/path/WaypointPath.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/GameTypes.h"
#include "src/character/Character.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/ui/BloodScreenController.h"
#include "src/ui/HealthCounter.h"
#include "src/ui/HealthInterface.h"

namespace {

using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::CharacterSystem::CharacterData;
using Tarvex::Runtime::InterfaceSystem::BloodScreenController;
using Tarvex::Runtime::InterfaceSystem::HealthCounter;
using Tarvex::Runtime::InterfaceSystem::HealthInterface;
using Tarvex::Runtime::InterfaceSystem::HeartInterface;

// Builds the HUD pieces, a level builder, a level and a player by hand in an empty runtime, then
// checks that the pieces show that player's health and react to a hit. The order of creation is
// the point of the test: the counter, heart row and blood screen are active before the builder
// exists, and the level and player come after it. Each object whose components need fields starts
// inactive and is switched on once they are set.
class HealthWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { Tarvex::registerGameTypes(); }

    /// An inactive object: its components' created() waits until their fields are set.
    engine::SceneObject& dormant(const char* name) {
        engine::SceneObject& o = runtime.createObject(name);
        o.setActive(false);
        return o;
    }

    engine::Runtime runtime;
};

}  // namespace

TEST_F(HealthWatcherTest, PiecesMadeBeforeTheBuilderFollowItsFirstLevelsCharacter) {
    auto& current = runtime.createObject("Current").addComponent<engine::Text>();
    auto& maximum = runtime.createObject("Maximum").addComponent<engine::Text>();
    engine::SceneObject& counterObject = dormant("Counter");
    auto& counter = counterObject.addComponent<HealthCounter>();
    counter.healthValue = current;
    counter.maxHealth = maximum;

    engine::SceneObject& rowObject = dormant("Row");
    // The heart is a child of the inactive row, so it sleeps with it. It also already sits in the
    // container, which is the row's own transform.
    engine::SceneObject& heartObject = runtime.createObject("Heart", &rowObject.transform());
    auto& heart = heartObject.addComponent<HeartInterface>();
    heart.graphic = heartObject.addComponent<engine::Image>();
    auto& row = rowObject.addComponent<HealthInterface>();
    row.heartPrefab = heart;
    row.container = rowObject.transform();

    engine::SceneObject& bloodObject = dormant("Blood");
    bloodObject.addComponent<engine::Image>();
    auto& blood = bloodObject.addComponent<BloodScreenController>();
    // Switching the pieces on here, before the builder is created, is what puts them in the
    // waiting state. Moving this below the builder would test the ordinary start instead.
    for (engine::SceneObject* o : {&counterObject, &rowObject, &bloodObject}) o->setActive(true);

    runtime.createObject("Builder").addComponent<LevelBuilder>();
    engine::SceneObject& levelObject = dormant("Level");
    auto& path = levelObject.addComponent<engine::WaypointPath>();
    path.waypoints = {{{0, 0, 0}}, {{0, 0, 1}}};
    levelObject.addComponent<Tarvex::Runtime::LevelSystem::LevelController>().path = path;
    levelObject.setActive(true);

    engine::SceneObject& playerObject = dormant("Player");
    auto& player = playerObject.addComponent<Character>();
    auto data = std::make_shared<CharacterData>();
    // At 100 health per heart this makes three hearts, and the hit of 100 below leaves 200 health
    // and two live hearts.
    data->maxHealth = 300;
    player.characterData = data;
    playerObject.setActive(true);
    runtime.frame(1.0f / 60);  // the character registers with the level before its first frame

    EXPECT_EQ(current.getText(), "300");
    EXPECT_EQ(maximum.getText(), "300");
    EXPECT_EQ(row.hearts.size(), 3u);

    player.ReceiveDamage(100);
    EXPECT_EQ(current.getText(), "200");
    int alive = 0;
    for (const auto& h : row.hearts) alive += h && h->IsActive() ? 1 : 0;
    EXPECT_EQ(alive, 2);
    // This has to be a fatal check, because the next line dereferences the pointer.
    ASSERT_NE(blood.BloodScreen(), nullptr);
    EXPECT_TRUE(blood.BloodScreen()->isEnabled()) << "the hit flashes the blood screen";
}
