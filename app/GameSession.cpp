#include "app/GameSession.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/NavMeshFile.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StateHash.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/HostDevice.h"
#include "engine/render/Sprite.h"
#include "engine/core/TypeName.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/NdjsonFileSink.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/GameTypes.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/HostageController.h"
#include "src/items/Bullet.h"
#include "src/items/Item.h"
#include "src/items/Weapon.h"
#include "src/game/PlayerStatistics.h"
#include "src/haptics/Vibrator.h"
#include "src/level/ElevatorController.h"
#include "src/level/LevelController.h"
#include "src/game/GameManager.h"
#include "src/level/LevelBuilder.h"
#include "src/visual/CameraManager.h"
#include "src/shared/IGameFlow.h"
#include "src/ui/Window_Gameplay.h"
#include "src/ui/WindowManager.h"

namespace tarvex_app {
namespace {

/// Every canvas on the object and above it is on: what it holds is drawn and takes touches.
bool canvasesShown(const engine::SceneObject& object) {
    for (const engine::SceneObject* o = &object; o; o = o->parent()) {
        std::vector<engine::Canvas*> canvases;
        o->getComponents(canvases);
        for (const engine::Canvas* c : canvases) {
            if (!c->isEnabled()) return false;
        }
    }
    return true;
}

/// The buttons a player can see now, each with its label (the first Text below it), its screen
/// rectangle [x, y, w, h] in pixels from the bottom left (what a script needs to tap one),
/// whether a press at its centre would reach it (the event system's own raycast: nothing drawn
/// over it takes the hit) and whether it would answer that press (interactable and reachable).
/// Every T on an active object of the loaded scenes (the kept one first), depth first.
template <class T>
std::vector<T*> loadedComponents(engine::Runtime& runtime) {
    std::vector<T*> out;
    auto collect = [&](const engine::Scene& scene) {
        for (const auto& root : scene.roots()) root->getComponentsInChildren(out);
    };
    collect(runtime.keptScene());
    for (const auto& scene : runtime.scenes()) collect(*scene);
    return out;
}

/// Where a world point shows on the gameplay camera's picture: "screen" [x, y] in pixels from the
/// bottom left (null when it is behind the camera or there is no camera) and "onScreen" (in
/// front and inside the picture).
void addScreenPlace(nlohmann::ordered_json& entry, const engine::Vec3& world) {
    const auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera* camera = cameras ? cameras->GameplayCamera() : nullptr;
    if (!camera) {
        entry["screen"] = nullptr;
        entry["onScreen"] = false;
        return;
    }
    const engine::Vec3 p = camera->worldToScreenPoint(world);
    entry["screen"] = p.z > 0 ? nlohmann::ordered_json{p.x, p.y} : nlohmann::ordered_json(nullptr);
    entry["onScreen"] = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
}

/// Height above an elevator's floor of the middle of its doorway, where a player looks to walk through.
constexpr float kDoorMiddle = 1.0f;

/// The level's enemies (dead ones too, each with where its chest shows on the screen and how far
/// it is from the gameplay camera in metres, as its size on the screen tells), zones, hostages and
/// doors (the elevators: open or shut, where the doorway shows and how far it is).
void addLevelState(nlohmann::ordered_json& r, engine::Runtime& runtime) {
    using namespace Tarvex::Runtime;
    const auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera* camera = cameras ? cameras->GameplayCamera() : nullptr;
    nlohmann::ordered_json enemies = nlohmann::ordered_json::array();
    for (const CharacterSystem::Enemy::Status& e : CharacterSystem::Enemy::Roster()) {
        nlohmann::ordered_json entry{{"name", e.name}, {"state", CharacterSystem::name(e.state)}, {"health", e.health}, {"alive", e.alive}};
        addScreenPlace(entry, e.chest);
        entry["distance"] = camera ? engine::distance(camera->transform().position(), e.chest) : 0.0f;
        enemies.push_back(std::move(entry));
    }
    r["enemies"] = std::move(enemies);
    nlohmann::ordered_json zones = nlohmann::ordered_json::array();
    for (const LevelSystem::GameZone* z : loadedComponents<LevelSystem::GameZone>(runtime)) {
        zones.push_back({{"name", z->object().name()}, {"activated", z->Activations() > 0}, {"cleared", z->IsCleared()}});
    }
    r["zones"] = std::move(zones);
    nlohmann::ordered_json hostages = nlohmann::ordered_json::array();
    for (const CharacterSystem::HostageController* h : loadedComponents<CharacterSystem::HostageController>(runtime)) {
        hostages.push_back({{"name", h->object().name()}, {"saved", h->IsSaved()}});
    }
    r["hostages"] = std::move(hostages);
    nlohmann::ordered_json doors = nlohmann::ordered_json::array();
    for (const LevelSystem::ElevatorController* d : loadedComponents<LevelSystem::ElevatorController>(runtime)) {
        nlohmann::ordered_json entry{{"name", d->object().name()}, {"open", d->IsOpen()}};
        const engine::Vec3 middle = d->transform().position() + engine::Vec3{0, kDoorMiddle, 0};
        addScreenPlace(entry, middle);
        entry["distance"] = camera ? engine::distance(camera->transform().position(), middle) : 0.0f;
        doors.push_back(std::move(entry));
    }
    r["doors"] = std::move(doors);
}

nlohmann::ordered_json visibleButtons(engine::Runtime& runtime) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    auto collect = [&](const engine::Scene& scene) {
        for (const auto& root : scene.roots()) {
            std::vector<engine::Button*> buttons;
            root->getComponentsInChildren(buttons);
            for (const engine::Button* b : buttons) {
                const engine::RectTransform* rect = b->getComponent<engine::RectTransform>();
                if (!b->isActiveAndEnabled() || !rect || !canvasesShown(b->object())) continue;
                const engine::Text* label = b->getComponentInChildren<engine::Text>();
                const engine::Rect r = rect->screenRect();
                nlohmann::ordered_json entry;
                entry["name"] = b->object().name();
                entry["label"] = label ? label->getText() : "";
                entry["rect"] = {r.x, r.y, r.width, r.height};
                // A press on the centre reaches the button only when nothing above it takes the hit.
                const engine::EventSystem* events = engine::EventSystem::current();
                const bool reachable = events && events->pressTarget({r.x + r.width / 2, r.y + r.height / 2}) == &b->object();
                entry["reachable"] = reachable;
                entry["interactable"] = b->interactable && reachable;
                out.push_back(std::move(entry));
            }
        }
    };
    collect(runtime.keptScene());
    for (const auto& scene : runtime.scenes()) collect(*scene);
    return out;
}

/// The items lying loose (alive, in nobody's hand), each with its content type name, where it
/// shows on the screen and its distance from the gameplay camera in metres (how far it looks).
nlohmann::ordered_json looseItems(engine::Runtime& runtime) {
    using namespace Tarvex::Runtime::CharacterSystem;
    std::vector<const IInteractable*> held;
    for (const Enemy* enemy : loadedComponents<Enemy>(runtime)) held.push_back(enemy->Interactable());
    LevelBuilder* builder = LevelBuilder::Instance();
    auto* level = builder ? builder->Level() : nullptr;
    const auto* character = level ? level->GetCharacter() : nullptr;
    const auto* interaction = character ? character->GetInteractionController() : nullptr;
    if (interaction) held.push_back(interaction->Interactable());
    const auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera* camera = cameras ? cameras->GameplayCamera() : nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Item* item : loadedComponents<Item>(runtime)) {
        if (!item->IsAlive() || std::find(held.begin(), held.end(), static_cast<const IInteractable*>(item)) != held.end()) continue;
        const auto* type = engine::ComponentRegistry::instance().component(*item);
        nlohmann::ordered_json entry{{"name", item->object().name()}, {"type", type ? type->name : engine::typeNameOf(*item)}};
        const engine::Vec3 at = item->transform().position();
        addScreenPlace(entry, at);
        entry["distance"] = camera ? engine::distance(camera->transform().position(), at) : 0.0f;
        out.push_back(std::move(entry));
    }
    return out;
}

/// The content type name of what the level's character holds ("Weapon", "Item"), or null (also
/// with no character).
nlohmann::ordered_json heldType() {
    LevelBuilder* builder = LevelBuilder::Instance();
    auto* level = builder ? builder->Level() : nullptr;
    const auto* character = level ? level->GetCharacter() : nullptr;
    const auto* interaction = character ? character->GetInteractionController() : nullptr;
    const auto* held = interaction ? interaction->Interactable() : nullptr;
    const auto* component = dynamic_cast<const engine::Component*>(held);
    if (!component) return nullptr;
    const auto* type = engine::ComponentRegistry::instance().component(*component);
    return type ? nlohmann::ordered_json(type->name) : nlohmann::ordered_json(engine::typeNameOf(*component));
}

/// Whether the pistol in the player's hand is at rest, ready to fire (false while it recoils and
/// comes back, and with no pistol in hand).
bool weaponReady() {
    LevelBuilder* builder = LevelBuilder::Instance();
    auto* level = builder ? builder->Level() : nullptr;
    const auto* character = level ? level->GetCharacter() : nullptr;
    const auto* interaction = character ? character->GetInteractionController() : nullptr;
    const auto* weapon = dynamic_cast<const Tarvex::Runtime::CharacterSystem::Weapon*>(interaction ? interaction->Interactable() : nullptr);
    return weapon && !weapon->IsOnCooldown();
}

/// Where the level's character is and how it is doing, with the gameplay camera's field of view
/// (null without a camera); null while no character has registered with a level.
nlohmann::ordered_json playerState() {
    LevelBuilder* builder = LevelBuilder::Instance();
    auto* level = builder ? builder->Level() : nullptr;
    const auto* character = level ? level->GetCharacter() : nullptr;
    if (!character) return nullptr;
    const engine::Transform& t = character->transform();
    const engine::Vec3 p = t.position();
    nlohmann::ordered_json player;
    player["position"] = {p.x, p.y, p.z};
    player["heading"] = engine::toEuler(t.rotation()).y;
    player["health"] = character->Health();
    player["isAlive"] = character->IsAlive();
    const auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera* camera = cameras ? cameras->GameplayCamera() : nullptr;
    player["fov"] = camera ? nlohmann::ordered_json(camera->fieldOfView) : nlohmann::ordered_json(nullptr);
    return player;
}

/// The player's part of the state hash (see GameSession::stateHash for the order).
void hashPlayer(engine::StateHash& hash) {
    LevelBuilder* builder = LevelBuilder::Instance();
    auto* level = builder ? builder->Level() : nullptr;
    const auto* character = level ? level->GetCharacter() : nullptr;
    if (!character) {
        hash.add(std::uint64_t{0});
        return;
    }
    hash.add(std::uint64_t{1});
    const engine::Transform& t = character->transform();
    const engine::Vec3 p = t.position();
    const engine::Quat q = t.rotation();
    const auto* capsule = character->getComponent<engine::CharacterController>();
    const engine::Vec3 v = capsule ? capsule->velocity() : engine::Vec3::zero();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, character->Health()}) hash.add(f);
    hash.add(std::uint64_t{character->IsAlive() ? 1u : 0u});
}

}  // namespace

GameSession::GameSession(const Config& config) {
    Tarvex::registerGameTypes();
    engine::Random::seed(config.seed);

    store_ = std::make_unique<engine::KeyValueStore>(config.dataDir / kStoreFile);
    engine::KeyValueStore::setCurrent(store_.get());
    analytics_ = std::make_unique<engine::AnalyticsClient>(std::make_unique<engine::NdjsonFileSink>(config.dataDir / kAnalyticsFile));
    engine::AnalyticsClient::setInstance(analytics_.get());
    Orbin::PlayerStats::PlayerStatistics::Reload();
    engine::DeviceInfo::setCurrent(engine::describeHostDevice());

    content_ = std::make_unique<engine::ContentLibrary>(config.contentDir);
    engine::AudioSystem::setContentRoot(content_->root());
    engine::Sprite::setContentRoot(content_->root());
    std::optional<engine::ProjectSettings> settings = content_->loadProjectSettings();
    if (!settings) throw std::runtime_error("cannot start without the project settings in " + config.contentDir.string());
    content_->setSettings(*settings);
    runtime_ = std::make_unique<engine::Runtime>(*settings);
    runtime_->setSceneSource(content_.get());
    backend_ = std::make_unique<engine::HeadlessBackend>(*runtime_);
    // Made again at every scene load; made before physics so agents move before each simulation.
    auto navSettings = content_->load<engine::NavMeshSettings>("data/nav/NavMeshSettings.json");
    nav_ = std::make_unique<engine::NavWorld>(*runtime_, navSettings ? *navSettings : engine::NavMeshSettings{});
    // A level's mesh baked ahead (./play --bake-navmeshes) is adopted when it fits its geometry.
    nav_->setBakedMeshes([root = content_->root()](const std::string& scene) { return engine::readNavMeshFile(root, scene); });
    // Bodies and colliders join the world as they come to life, so it exists before any scene.
    physics_ = std::make_unique<engine::PhysicsWorld>(*runtime_);
    animation_ = std::make_unique<engine::AnimationSystem>(*runtime_);  // animators join it as they are enabled
    headlessRender_ = std::make_unique<engine::RenderSystem>(*runtime_, nullptr);
    gui_ = std::make_unique<engine::GuiSystem>(*runtime_);
    canvases_ = std::make_unique<engine::CanvasSystem>(*runtime_);
    Tarvex::IGameFlow::LevelStarted.subscribe(this, &GameSession::levelStartedHandler);
    Tarvex::IGameFlow::LevelFinished.subscribe(this, &GameSession::levelFinishedHandler);
}

GameSession::~GameSession() {
    Tarvex::IGameFlow::LevelStarted.unsubscribe(this, &GameSession::levelStartedHandler);
    Tarvex::IGameFlow::LevelFinished.unsubscribe(this, &GameSession::levelFinishedHandler);
    canvases_.reset();
    gui_.reset();
    window_.reset();
    headlessRender_.reset();
    backend_.reset();
    runtime_.reset();
    audio_.reset();
    engine::AnalyticsClient::setInstance(nullptr);
    engine::KeyValueStore::setCurrent(nullptr);
    java_.reset();
    Orbin::Vibrator::Vibrator::canVibrate = true;
    Window_Gameplay::ShowDebugButtons = false;
}

void GameSession::levelStartedHandler(int /*level*/) { result_.reset(); }

void GameSession::levelFinishedHandler(bool won, int /*place*/, int /*level*/) { result_ = won; }

bool GameSession::openWindow(const engine::SdlBackend::Options& options) {
    // The window brings its own render system; only one may be current.
    headlessRender_.reset();
    auto window = std::make_unique<engine::SdlBackend>(*runtime_, options);
    if (!window->isOpen()) {
        engine::log::warning("no window, running headless: " + window->error());
        window.reset();
        headlessRender_ = std::make_unique<engine::RenderSystem>(*runtime_, nullptr);
        return false;
    }
    window_ = std::move(window);
    return true;
}

void GameSession::openAudio(bool muted) {
    if (!audio_) audio_ = std::make_unique<engine::AudioSystem>();
    audio_->setMuted(muted);
}

void GameSession::setVibration(bool on) { Orbin::Vibrator::Vibrator::canVibrate = on; }

void GameSession::setDebugButtons(bool on) { Window_Gameplay::ShowDebugButtons = on; }

void GameSession::openJava(const std::string& classPath) {
    engine::JavaBridgeOptions java;
    java.classPath = classPath;
    java_ = std::make_unique<engine::JavaBridge>(java);
    engine::JavaBridge::setCurrent(java_.get());
}

bool GameSession::start(std::string_view scene) {
    const auto& list = runtime_->settings().buildList;
    std::string name(scene);
    if (name.empty()) {
        if (list.empty()) {
            engine::log::error("the build list is empty: there is no entry scene");
            return false;
        }
        name = list.front();
    } else if (list.size() > 1 && name != list[0] && name != list[1]) {
        // A level of the catalogue is played through the main scene, its menu and windows.
        if (std::unique_ptr<engine::Scene> main = content_->buildScene(list[1], 1)) {
            for (const auto& root : main->roots()) {
                std::vector<GameManager*> managers;
                root->getComponentsInChildren(managers, true);
                for (GameManager* manager : managers) {
                    if (!manager->_levelsData || !manager->_levelsData->FindScene(name)) continue;
                    manager->firstLevelScene = name;
                    runtime_->addScene(std::move(main));
                    return true;
                }
            }
        }
    }
    std::unique_ptr<engine::Scene> built = content_->buildScene(name, runtime_->settings().buildIndexOf(name));
    if (!built) return false;
    runtime_->addScene(std::move(built));
    return true;
}

std::string GameSession::report() const { return reportFields().dump(2); }

bool GameSession::menuShown() const {
    using Orbin::WindowsManager::WindowManager;
    WindowManager* wm = WindowManager::Instance();
    if (!wm) return false;
    for (const auto& w : wm->_windows) {
        if (w && w->window == Orbin::WindowsManager::Windows::Menu && w->windowCanvas && w->windowCanvas->isEnabled()) return true;
    }
    return false;
}

nlohmann::ordered_json GameSession::reportFields() const {
    using Orbin::WindowsManager::WindowManager;
    nlohmann::ordered_json r;
    engine::Time& t = runtime_->time();
    r["frames"] = t.frameCount();
    r["realSeconds"] = t.unscaledTime();
    r["scaledSeconds"] = t.time();
    r["timeScale"] = t.timeScale();
    r["savedLevel"] = Orbin::PlayerStats::PlayerStatistics::Level();
    r["activeScene"] = runtime_->scenes().empty() ? "" : runtime_->scenes().back()->name();
    nlohmann::ordered_json windows = nlohmann::ordered_json::object();
    if (WindowManager* wm = WindowManager::Instance()) {
        for (const auto& w : wm->_windows) {
            if (!w) continue;
            windows[std::string(Orbin::WindowsManager::name(w->window))] = std::string(Orbin::WindowsManager::name(w->state));
        }
    }
    r["windows"] = windows;
    // What the screen shows: a window is seen while its canvas is on, whatever its recorded state.
    nlohmann::ordered_json seen = nlohmann::ordered_json::object();
    if (WindowManager* wm = WindowManager::Instance()) {
        for (const auto& w : wm->_windows) {
            if (w) seen[std::string(Orbin::WindowsManager::name(w->window))] = w->windowCanvas && w->windowCanvas->isEnabled();
        }
    }
    r["windowsShown"] = seen;
    nlohmann::ordered_json level = nullptr;
    if (LevelBuilder* b = LevelBuilder::Instance()) {
        if (auto* lc = b->Level()) {
            level = nlohmann::ordered_json::object();
            level["scene"] = lc->object().scene() ? lc->object().scene()->name() : "";
            level["characterRegistered"] = lc->GetCharacter() != nullptr;
            level["cartPosition"] = lc->cart ? lc->cart->position : 0.0f;
        }
    }
    r["level"] = level;
    r["player"] = playerState();
    r["held"] = heldType();
    r["weaponReady"] = weaponReady();
    r["looseItems"] = looseItems(*runtime_);
    r["bullets"] = Tarvex::Runtime::CharacterSystem::Bullet::InFlightCount();
    r["items"] = Tarvex::Runtime::CharacterSystem::Item::AliveCount();
    r["shots"] = Tarvex::Runtime::CharacterSystem::Weapon::ShotsFired();
    addLevelState(r, *runtime_);
    r["result"] = result_ ? nlohmann::ordered_json(*result_ ? "won" : "lost") : nlohmann::ordered_json(nullptr);
    r["buttons"] = visibleButtons(*runtime_);
    r["stateHash"] = stateHash();
    return r;
}

std::string GameSession::stateHash() const {
    engine::StateHash hash;
    physics_->hashState(hash);
    engine::Time& t = runtime_->time();
    hash.add(t.frameCount());
    hash.add(t.time());
    hash.add(t.timeScale());
    hash.add(static_cast<std::int64_t>(Orbin::PlayerStats::PlayerStatistics::Level()));
    hashPlayer(hash);
    return hash.hex();
}

}  // namespace tarvex_app
