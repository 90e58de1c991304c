#include "src/GameTypes.h"

#include "engine/path/PathTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiTypes.h"
#include "src/analytics/LvlEvents.h"
#include "src/character/Character.h"
#include "src/game/EnterPoint.h"
#include "src/game/GameManager.h"
#include "src/game/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/ui/CameraManager.h"
#include "src/ui/LoadingScreen.h"
#include "src/ui/WindowManager.h"

namespace Tarvex {

void registerGameTypes() {
    engine::registerPathTypes();
    engine::registerRenderTypes();
    engine::registerUiTypes();

    auto& r = engine::ComponentRegistry::instance();
    r.addAsset<Orbin::Core::Levels::LevelsSetting>("LevelsSetting");
    r.addAsset<Orbin::Core::Levels::LevelsData>("LevelsData");

    r.addComponent<EnterPoint>("EnterPoint");
    r.addComponent<GameManager>("GameManager");
    r.addComponent<LevelBuilder>("LevelBuilder");
    r.addComponent<Orbin::WindowsManager::WindowBase>("WindowBase");
    r.addComponent<Orbin::WindowsManager::WindowManager>("WindowManager");
    r.addComponent<Orbin::CameraSystem::CameraManager>("CameraManager");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::LoadingScreen>("LoadingScreen");
    r.addComponent<Tarvex::Runtime::LevelSystem::LevelController>("LevelController");
    r.addComponent<Tarvex::Runtime::LevelSystem::GameZone>("GameZone");
    r.addComponent<Tarvex::Runtime::CharacterSystem::Character>("Character");
    r.addComponent<Orbin::Analytics::LvlEvents>("LvlEvents");
}

}  // namespace Tarvex
