#include "app/ContentRules.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Scene.h"
#include "src/game/EnterPoint.h"
#include "src/game/GameManager.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "engine/ui/EventSystem.h"
#include "src/analytics/LvlEvents.h"
#include "src/character/Character.h"
#include "src/input/InputManager.h"
#include "src/visual/CameraManager.h"
#include "src/ui/LoadingScreen.h"
#include "src/ui/WindowManager.h"

namespace tarvex_app {
namespace {

template <class T>
std::vector<T*> all(const engine::Scene& scene) {
    std::vector<T*> out;
    for (const auto& r : scene.roots()) r->getComponentsInChildren(out, true);
    return out;
}

/// Every object tagged as the player, at any depth, active or not.
void collectPlayers(const engine::SceneObject& object, std::vector<const engine::SceneObject*>& out) {
    if (object.tag() == Tarvex::Runtime::CharacterSystem::Character::characterTagRef) out.push_back(&object);
    for (const auto& c : object.children()) collectPlayers(*c, out);
}

/// A level needs one player: tagged "Player", walking on a CharacterController, with a
/// Character whose camera anchor is set (the gameplay camera is parented there).
void checkPlayer(const engine::Scene& level, std::vector<std::string>& problems) {
    std::vector<const engine::SceneObject*> players;
    for (const auto& r : level.roots()) collectPlayers(*r, players);
    const std::string at = "scene \"" + level.name() + "\"";
    if (players.size() != 1) {
        problems.push_back(at + " has " + std::to_string(players.size()) + " objects tagged \"Player\" (needs exactly one)");
        return;
    }
    const engine::SceneObject& player = *players.front();
    const std::string who = at + ": player \"" + player.name() + "\"";
    if (!player.getComponent<engine::CharacterController>()) problems.push_back(who + " has no CharacterController");
    const auto* character = player.getComponent<Tarvex::Runtime::CharacterSystem::Character>();
    if (!character) {
        problems.push_back(who + " has no Character");
    } else if (!character->cameraAnchor) {
        problems.push_back(who + ": Character field \"cameraAnchor\" is not set");
    }
}

template <class T>
void expectOne(const engine::Scene& scene, const char* type, std::vector<std::string>& problems) {
    const std::size_t n = all<T>(scene).size();
    if (n != 1) problems.push_back("scene \"" + scene.name() + "\" has " + std::to_string(n) + " " + type + " (needs exactly one)");
}

}  // namespace

std::vector<std::string> checkGameRules(engine::ContentLibrary& library) {
    std::vector<std::string> problems;
    const auto& list = library.settings().buildList;
    if (list.size() < 3) {
        problems.push_back("project.json#/buildList: needs the entry scene, the main scene and at least one level");
        return problems;
    }
    engine::log::Capture quiet;  // scene errors are reported by the loading check already
    auto entry = library.buildScene(list[0], 0);
    auto main = library.buildScene(list[1], 1);
    if (entry) expectOne<EnterPoint>(*entry, "EnterPoint", problems);
    if (!main) return problems;

    expectOne<GameManager>(*main, "GameManager", problems);
    expectOne<LevelBuilder>(*main, "LevelBuilder", problems);
    expectOne<Orbin::WindowsManager::WindowManager>(*main, "WindowManager", problems);
    expectOne<Orbin::CameraSystem::CameraManager>(*main, "CameraManager", problems);
    expectOne<Orbin::Analytics::LvlEvents>(*main, "LvlEvents", problems);
    expectOne<Tarvex::Runtime::InterfaceSystem::LoadingScreen>(*main, "LoadingScreen", problems);
    expectOne<Orbin::InputSystem::InputManager>(*main, "InputManager", problems);
    expectOne<engine::EventSystem>(*main, "EventSystem", problems);

    auto managers = all<GameManager>(*main);
    if (managers.size() == 1) {
        GameManager& gm = *managers.front();
        const engine::Transform& kept = gm.transform().root();
        auto mustBeKept = [&](engine::Component* c, const char* what) {
            if (c && &c->transform().root() != &kept) {
                problems.push_back("scene \"" + main->name() + "\": " + what + " must live on or below the GameManager's root \"" +
                                   kept.object().name() + "\" to survive level loads");
            }
        };
        for (auto* c : all<LevelBuilder>(*main)) mustBeKept(c, "LevelBuilder");
        for (auto* c : all<Orbin::WindowsManager::WindowManager>(*main)) mustBeKept(c, "WindowManager");
        for (auto* c : all<Orbin::CameraSystem::CameraManager>(*main)) mustBeKept(c, "CameraManager");
        for (auto* c : all<Orbin::InputSystem::InputManager>(*main)) mustBeKept(c, "InputManager");
        for (auto* c : all<engine::EventSystem>(*main)) mustBeKept(c, "the EventSystem");
        for (auto* c : all<Orbin::WindowsManager::WindowBase>(*main)) mustBeKept(c, "every window");
        for (auto* c : all<Tarvex::Runtime::InterfaceSystem::LoadingScreen>(*main)) {
            mustBeKept(c, "LoadingScreen");
            if (!c->object().activeInHierarchy()) problems.push_back("scene \"" + main->name() + "\": the loading screen must be active at start");
        }
        if (!gm._levelsData) {
            problems.push_back("scene \"" + main->name() + "\": GameManager field \"_levelsData\" is not set");
        } else {
            const auto& cat = *gm._levelsData;
            const int n = static_cast<int>(cat._levels.size());
            if (n == 0 || cat.loopOffset < 0 || cat.loopOffset >= n) {
                problems.push_back(cat.source() + ": needs at least one level and 0 <= loopOffset < " + std::to_string(n));
            }
            for (std::size_t i = 0; i < cat._levels.size(); ++i) {
                const auto& s = cat._levels[i];
                if (!s) {
                    problems.push_back(cat.source() + "#/_levels/" + std::to_string(i) + ": empty entry");
                } else if (library.settings().buildIndexOf(s->sceneName) < 2) {
                    problems.push_back(cat.source() + "#/_levels/" + std::to_string(i) + ": scene \"" + s->sceneName +
                                       "\" is not a level of the build list");
                }
            }
        }
    }
    for (auto* wm : all<Orbin::WindowsManager::WindowManager>(*main)) {
        std::set<Orbin::WindowsManager::Windows> kinds;
        for (std::size_t i = 0; i < wm->_windows.size(); ++i) {
            auto* w = wm->_windows[i].get();
            const std::string at = "scene \"" + main->name() + "\": WindowManager field \"_windows\"[" + std::to_string(i) + "]";
            if (!w) {
                problems.push_back(at + " is not set");
                continue;
            }
            if (!w->windowCanvas) problems.push_back(at + ": window \"" + w->object().name() + "\" has no \"windowCanvas\"");
            if (!kinds.insert(w->window).second) problems.push_back(at + ": a second window of kind " + std::string(Orbin::WindowsManager::name(w->window)));
        }
    }
    // The levels are the scenes the catalogue names (the build list may hold demo scenes too).
    std::set<std::string> levels;
    if (managers.size() == 1 && managers.front()->_levelsData) {
        for (const auto& s : managers.front()->_levelsData->_levels) {
            if (s) levels.insert(s->sceneName);
        }
    }
    for (std::size_t i = 2; i < list.size(); ++i) {
        if (!levels.count(list[i])) continue;
        auto level = library.buildScene(list[i], static_cast<int>(i));
        if (!level) continue;
        auto controllers = all<Tarvex::Runtime::LevelSystem::LevelController>(*level);
        if (controllers.size() != 1) {
            problems.push_back("scene \"" + list[i] + "\" has " + std::to_string(controllers.size()) + " LevelController (needs exactly one)");
            continue;
        }
        auto& lc = *controllers.front();
        if (!lc.path) problems.push_back("scene \"" + list[i] + "\": LevelController field \"path\" is not set");
        if (!lc.cart) problems.push_back("scene \"" + list[i] + "\": LevelController field \"cart\" is not set");
        if (lc.cart && lc.path && lc.cart->path.get() != lc.path.get()) {
            problems.push_back("scene \"" + list[i] + "\": the cart rides a different path than the LevelController's");
        }
        if (lc.path && lc.path->waypoints.size() < 2) problems.push_back("scene \"" + list[i] + "\": the guide path needs at least two waypoints");
        checkPlayer(*level, problems);
    }
    return problems;
}

}  // namespace tarvex_app
