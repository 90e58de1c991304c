/*
 * Fills the engine's component registry, tying each game type to the name that content uses for
 * it. One function does it all: it calls the engine's own registrars, one per area, then takes the
 * shared registry and adds the game's types line by line, data through addAsset and components
 * through addComponent. The long include list serves those lines, since each type is spelled out
 * as a template argument and must be declared here.
 */
#include "src/character/InteractionData.h"
#include "src/items/Bullet.h"
#include "src/items/BulletTrail.h"
#include "src/items/Item.h"
#include "src/items/ItemData.h"
#include "src/items/Weapon.h"
#include "src/items/WeaponAnimatorData.h"
#include "src/items/WeaponData.h"
#include "src/items/WeaponIdleAnimator.h"
#include "src/items/WeaponIdleData.h"
#include "src/items/WeaponRecoilAnimator.h"
#include "src/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/model/ModelTypes.h"
#include "engine/motion/MotionTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiTypes.h"
#include "src/analytics/LvlEvents.h"
#include "src/character/Character.h"
#include "src/character/CharacterData.h"
#include "src/character/FirstPersonController.h"
#include "src/character/CharacterHandController.h"
#include "src/character/CharacterHandData.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/character/TimeControllerData.h"
#include "src/game/EnterPoint.h"
#include "src/game/GameManager.h"
#include "src/haptics/GameVibrations.h"
#include "src/haptics/Vibrator.h"
#include "src/haptics/VibratorController.h"
#include "src/input/BackgroundController.h"
#include "src/input/InputManager.h"
#include "src/input/JoystickBaseController.h"
#include "src/input/JoystickController.h"
#include "src/input/NonDrawingGraphic.h"
#include "src/input/PointerEventTrigger.h"
#include "src/input/TouchPad.h"
#include "src/level/LevelBuilder.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/EnemyAnimatorController.h"
#include "src/enemies/EnemyPistolHold.h"
#include "src/enemies/EnemyVoice.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/HostageController.h"
#include "src/enemies/RangedEnemy.h"
#include "src/level/ElevatorController.h"
#include "src/level/FinishTrigger.h"
#include "src/level/LevelController.h"
#include "src/props/AnimParameterCycler.h"
#include "src/props/AnimStateCycler.h"
#include "src/props/BuoyancyFIeld.h"
#include "src/props/ForceField.h"
#include "src/props/MobileSwitcher.h"
#include "src/props/ObjMover.h"
#include "src/props/RagdollDrop.h"
#include "src/props/ReachForTarget.h"
#include "src/props/SceneRenderPipeline.h"
#include "src/props/Spawner.h"
#include "src/props/VFXShowcase.h"
#include "src/props/generator.h"
#include "src/ui/BloodScreenController.h"
#include "src/ui/HealthCounter.h"
#include "src/ui/HealthInterface.h"
#include "src/ui/HeartData.h"
#include "src/ui/HeartInterface.h"
#include "src/ui/LoadingScreen.h"
#include "src/ui/ResultButton.h"
#include "src/ui/WindowManager.h"
#include "src/ui/Window_Gameplay.h"
#include "src/ui/Window_Menu.h"
#include "src/ui/Window_Result.h"
#include "src/visual/CameraManager.h"
#include "src/visual/FieldOfViewFollower.h"
#include "src/visual/PlacingConfetti.h"
#include "src/visual/SkinnedMeshRecolorable.h"
#include "src/visual/VFXController.h"
#include "src/visual/VertexStreamsRecolorable.h"
#include "src/visual/VisibleHandler.h"

namespace Tarvex {

// To add a type, include its header and add one line with the class and its name. The compiler
// does not compare the two, so a copied line with only one half changed still builds and ties a
// name to the wrong class.
void registerGameTypes() {
    // The engine's types go in first, each area through its own function; everything after this
    // block belongs to the game.
    engine::registerAnimTypes();
    engine::registerAudioTypes();
    engine::registerPhysicsTypes();
    engine::registerModelTypes();
    engine::registerMotionTypes();
    engine::registerNavTypes();
    engine::registerPathTypes();
    engine::registerRenderTypes();
    engine::registerUiTypes();

    // Must stay a reference: the additions below have to land in the shared registry that others
    // reach through instance().
    auto& r = engine::ComponentRegistry::instance();
    // Names leave out the namespaces: Orbin::Core::Levels::LevelsSetting becomes plain
    // "LevelsSetting". Two classes with the same short name in different namespaces would
    // therefore need different strings. No header above is named after LevelsSetting or
    // LevelsData; they arrive through another include, so an include that seems unused may still
    // be needed.
    r.addAsset<Orbin::Core::Levels::LevelsSetting>("LevelsSetting");
    r.addAsset<Orbin::Core::Levels::LevelsData>("LevelsData");

    r.addComponent<EnterPoint>("EnterPoint");
    // When the player dies, Character ends the level through IGameFlow::current and logs the
    // GameManager as missing if that is null.
    r.addComponent<GameManager>("GameManager");
    r.addComponent<LevelBuilder>("LevelBuilder");
    r.addComponent<Orbin::WindowsManager::WindowBase>("WindowBase");
    r.addComponent<Orbin::WindowsManager::WindowManager>("WindowManager");
    r.addComponent<Window_Menu>("Window_Menu");
    r.addComponent<Window_Gameplay>("Window_Gameplay");
    r.addComponent<Window_Result>("Window_Result");
    r.addComponent<ResultButton>("ResultButton");
    // Character takes the gameplay camera from this manager when created and puts it back under
    // the manager when the level finishes.
    r.addComponent<Orbin::CameraSystem::CameraManager>("CameraManager");
    r.addComponent<Orbin::CameraSystem::FieldOfViewFollower>("FieldOfViewFollower");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::LoadingScreen>("LoadingScreen");
    r.addComponent<Tarvex::Runtime::LevelSystem::LevelController>("LevelController");
    // Folder and namespace do not always match: GameZone's header is under src/enemies, yet the
    // class is in LevelSystem. Take the qualified name from the class itself, not from its path.
    r.addComponent<Tarvex::Runtime::LevelSystem::GameZone>("GameZone");
    r.addComponent<Tarvex::Runtime::LevelSystem::FinishTrigger>("FinishTrigger");
    r.addComponent<Tarvex::Runtime::LevelSystem::ElevatorController>("ElevatorController");
    // EnemyData, EnemyAnimatorData and HostageData also have no header of their own name in the
    // list above and come in through other includes.
    r.addAsset<Tarvex::Runtime::CharacterSystem::EnemyData>("EnemyData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::Enemy>("Enemy");
    r.addComponent<Tarvex::Runtime::CharacterSystem::RangedEnemy>("RangedEnemy");
    r.addAsset<Tarvex::Runtime::CharacterSystem::EnemyAnimatorData>("EnemyAnimatorData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::EnemyAnimatorController>("EnemyAnimatorController");
    r.addComponent<Tarvex::Runtime::CharacterSystem::EnemyPistolHold>("EnemyPistolHold");
    r.addComponent<Tarvex::Runtime::CharacterSystem::EnemyVoice>("EnemyVoice");
    r.addAsset<Tarvex::Runtime::CharacterSystem::HostageData>("HostageData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::HostageController>("HostageController");
    // Character::created looks up TimeController, InteractionController and FirstPersonController
    // on its own object, so content can build a complete player only if those three are registered
    // as well.
    r.addComponent<Tarvex::Runtime::CharacterSystem::Character>("Character");
    // Supplies the player's starting health through MaxHealth(); a Character without this asset
    // starts at 0 and logs an error.
    r.addAsset<Tarvex::Runtime::CharacterSystem::CharacterData>("CharacterData");
    r.addAsset<Tarvex::Runtime::CharacterSystem::TimeControllerData>("TimeControllerData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::TimeController>("TimeController");
    r.addComponent<Tarvex::Runtime::CharacterSystem::InteractionController>("InteractionController");
    r.addAsset<Tarvex::Runtime::CharacterSystem::InteractionData>("InteractionData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::CharacterHandController>("CharacterHandController");
    r.addAsset<Tarvex::Runtime::CharacterSystem::CharacterHandData>("CharacterHandData");
    // The item, weapon and bullet types are in CharacterSystem too, though their headers are under
    // src/items.
    r.addAsset<Tarvex::Runtime::CharacterSystem::ItemData>("ItemData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::Item>("Item");
    r.addAsset<Tarvex::Runtime::CharacterSystem::WeaponData>("WeaponData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::Weapon>("Weapon");
    r.addComponent<Tarvex::Runtime::CharacterSystem::Bullet>("Bullet");
    r.addComponent<Tarvex::Runtime::CharacterSystem::BulletTrail>("BulletTrail");
    // Assets and components alternate here, so check the call before copying a neighbouring line:
    // WeaponIdleData goes through addAsset, WeaponIdleAnimator through addComponent.
    r.addAsset<Tarvex::Runtime::CharacterSystem::WeaponIdleData>("WeaponIdleData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::WeaponIdleAnimator>("WeaponIdleAnimator");
    r.addAsset<Tarvex::Runtime::CharacterSystem::WeaponAnimatorData>("WeaponAnimatorData");
    r.addComponent<Tarvex::Runtime::CharacterSystem::WeaponRecoilAnimator>("WeaponRecoilAnimator");
    r.addComponent<Tarvex::Runtime::CharacterSystem::FirstPersonController>("FirstPersonController");
    r.addAsset<Tarvex::Runtime::InterfaceSystem::HeartData>("HeartData");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::HeartInterface>("HeartInterface");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::HealthInterface>("HealthInterface");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::HealthCounter>("HealthCounter");
    r.addComponent<Tarvex::Runtime::InterfaceSystem::BloodScreenController>("BloodScreenController");
    // Each LvlEvents subscribes itself when created, so content holding two of them would report
    // each level start and finish twice.
    r.addComponent<Orbin::Analytics::LvlEvents>("LvlEvents");
    // Not a typing slip: the first Vibrator is the namespace, the second the class inside it.
    r.addComponent<Orbin::Vibrator::Vibrator>("Vibrator");
    r.addComponent<Orbin::Vibrator::VibratorController>("VibratorController");
    r.addComponent<Orbin::Vibrator::GameVibrations>("GameVibrations");

    r.addComponent<Orbin::InputSystem::InputManager>("InputManager");
    r.addComponent<Orbin::InputSystem::PointerEventTrigger>("PointerEventTrigger");
    r.addComponent<Orbin::InputSystem::TouchPad>("TouchPad");
    r.addComponent<Orbin::InputSystem::BackgroundController>("BackgroundController");
    // The outer Pellmar has to be written out. Inside namespace Tarvex a bare
    // Runtime::InterfaceSystem means Tarvex's own, where HeartData and LoadingScreen live.
    r.addComponent<Pellmar::Runtime::InterfaceSystem::JoystickBaseController>("JoystickBaseController");
    r.addComponent<Pellmar::Runtime::InterfaceSystem::JoystickController>("JoystickController");
    r.addComponent<Pellmar::Runtime::InterfaceSystem::NonDrawingGraphic>("NonDrawingGraphic");

    // The same holds for Orbin::Runtime, which is a different namespace from Tarvex::Runtime.
    r.addComponent<Orbin::Runtime::MeshUtility::SkinnedMeshRecolorable>("SkinnedMeshRecolorable");
    r.addComponent<Orbin::Runtime::MeshUtility::VertexStreamsRecolorable>("VertexStreamsRecolorable");
    r.addComponent<Orbin::Visual::VisibleHandler>("VisibleHandler");
    r.addComponent<Orbin::Visual::VFX>("VFX");
    r.addComponent<Orbin::Visual::VFXController>("VFXController");
    r.addComponent<Orbin::Visual::PlacingConfetti>("PlacingConfetti");
    // The DebugSystem types from here to the end have their headers under src/props. The strings
    // copy the class names letter for letter, including the lower-case "generator".
    r.addComponent<Tarvex::Runtime::DebugSystem::ObjMover>("ObjMover");
    r.addComponent<Tarvex::Runtime::DebugSystem::generator>("generator");
    r.addComponent<Tarvex::Runtime::DebugSystem::MobileSwitcher>("MobileSwitcher");
    r.addComponent<Tarvex::Runtime::DebugSystem::SceneRenderPipeline>("SceneRenderPipeline");
    r.addComponent<Tarvex::Runtime::DebugSystem::VFXShowcase>("VFXShowcase");
    r.addComponent<Tarvex::Runtime::DebugSystem::ForceField>("ForceField");
    r.addComponent<Tarvex::Runtime::DebugSystem::BuoyancyFIeld>("BuoyancyFIeld");
    r.addComponent<Tarvex::Runtime::DebugSystem::Spawner>("Spawner");
    r.addComponent<Tarvex::Runtime::DebugSystem::AnimParameterCycler>("AnimParameterCycler");
    r.addComponent<Tarvex::Runtime::DebugSystem::AnimStateCycler>("AnimStateCycler");
    r.addComponent<Tarvex::Runtime::DebugSystem::ReachForTarget>("ReachForTarget");
    r.addComponent<Tarvex::Runtime::DebugSystem::RagdollDrop>("RagdollDrop");
}

}  // namespace Tarvex
