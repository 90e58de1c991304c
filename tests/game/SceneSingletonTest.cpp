// The Instance write rules of the scene singletons, the contracts the managers stand behind for
// the floors below them, and how late and early subscribers meet the LevelBuilder (the loading
// screen).

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/game/GameManager.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/shared/IGameFlow.h"
#include "src/shared/IWindowSwitch.h"
#include "src/ui/LoadingScreen.h"
#include "src/ui/WindowManager.h"

namespace {

class Solo final : public Orbin::Code::Extensions::SceneSingleton<Solo> {
public:
    static void Write(Solo* value) { SetInstance(value); }
};

class SceneSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Tarvex::registerGameTypes(); }
    Solo& makeSolo(const char* name) { return runtime.createObject(name).addComponent<Solo>(); }
    engine::Runtime runtime;
};

// A manager's contract names the registered instance only, never a second one that is turned
// away, and reads as absent once the instance is destroyed.
template <class Manager, class Contract>
void expectTheContractNamesTheInstance(engine::Runtime& runtime) {
    Manager& first = runtime.createObject("First").addComponent<Manager>();
    runtime.createObject("Second").addComponent<Manager>();
    EXPECT_EQ(Contract::current.get(), static_cast<Contract*>(&first));
    runtime.frame(0.0f);
    EXPECT_EQ(Contract::current.get(), static_cast<Contract*>(&first));
    runtime.destroy(first.object());
    runtime.frame(0.0f);
    EXPECT_EQ(Contract::current.get(), nullptr);
}

}  // namespace

TEST_F(SceneSingletonTest, InstanceWriteRules) {
    std::vector<Solo*> announced;
    auto token = Solo::onInstantiated.subscribe([&](Solo& s) { announced.push_back(&s); });

    Solo& first = makeSolo("First");  // rule 2: becomes the instance, announced
    EXPECT_EQ(Solo::Instance(), &first);
    Solo& second = makeSolo("Second");  // rule 3: a different one is destroyed, its object stays
    EXPECT_EQ(Solo::Instance(), &first);
    EXPECT_TRUE(second.isDoomed());
    Solo::Write(&first);  // rule 4: nothing
    EXPECT_EQ(announced, std::vector<Solo*>{&first});

    engine::SceneObject& secondObject = second.object();
    runtime.frame(0.0f);
    EXPECT_EQ(secondObject.getComponent<Solo>(), nullptr);
    EXPECT_EQ(Solo::Instance(), &first) << "destroying a second one leaves the registration";

    Solo::Write(nullptr);  // rule 1: cleared, no event
    EXPECT_EQ(Solo::Instance(), nullptr);
    Solo::Write(&first);
    EXPECT_EQ(announced.size(), 2u);

    // A destroyed registered instance counts as none.
    runtime.destroy(first.object());
    runtime.frame(0.0f);
    EXPECT_EQ(Solo::Instance(), nullptr);
    Solo& third = makeSolo("Third");
    EXPECT_EQ(Solo::Instance(), &third);
    Solo::onInstantiated.unsubscribe(token);
}

TEST_F(SceneSingletonTest, TheManagersContractsNameTheRegisteredInstance) {
    {
        SCOPED_TRACE("GameManager as the game flow");
        expectTheContractNamesTheInstance<GameManager, Tarvex::IGameFlow>(runtime);
    }
    {
        SCOPED_TRACE("WindowManager as the window switch");
        expectTheContractNamesTheInstance<Orbin::WindowsManager::WindowManager, Orbin::WindowsManager::IWindowSwitch>(runtime);
    }
}

TEST_F(SceneSingletonTest, LoadingScreenHooksUpOnceWhetherCreatedBeforeOrAfterTheBuilder) {
    for (bool screenFirst : {true, false}) {
        SCOPED_TRACE(screenFirst);
        engine::SceneObject* screen = nullptr;
        LevelBuilder* builder = nullptr;
        auto makeScreen = [&] {
            screen = &runtime.createObject("Loading");
            screen->addComponent<Tarvex::Runtime::InterfaceSystem::LoadingScreen>();
        };
        if (screenFirst) makeScreen();
        builder = &runtime.createObject("Builder").addComponent<LevelBuilder>();
        if (!screenFirst) makeScreen();

        EXPECT_EQ(builder->onLevelLoad.subscriberCount(), 1u);
        EXPECT_EQ(builder->onLevelSpawn.subscriberCount(), 1u);
        screen->setActive(false);
        builder->onLevelLoad.raise();  // still heard while inactive
        EXPECT_TRUE(screen->activeSelf());

        // A level controller coming up hides it again.
        auto& level = runtime.createObject("Level");
        level.setActive(false);
        auto& path = level.addComponent<engine::WaypointPath>();
        path.waypoints = {{{0, 0, 0}}, {{0, 0, 1}}};
        level.addComponent<Tarvex::Runtime::LevelSystem::LevelController>().path = path;
        level.setActive(true);
        EXPECT_FALSE(screen->activeSelf());

        runtime.destroy(*screen);
        runtime.destroy(builder->object());
        runtime.destroy(level);
        runtime.frame(0.0f);
    }
}

TEST_F(SceneSingletonTest, BuildLevelShowsTheLoadingScreenBeforeTheRequestAndFailsWithoutSettings) {
    auto& builder = runtime.createObject("Builder").addComponent<LevelBuilder>();
    int loads = 0;
    builder.onLevelLoad.subscribe(builder, [&] { ++loads; });
    EXPECT_THROW(builder.BuildLevel(nullptr), engine::MissingReference);
    EXPECT_EQ(loads, 1) << "onLevelLoad comes first, then the failure";
}
