/*
 * Builds the game's scenes through the content library and reports broken set-up rules as text
 * lines. Checks on the entry and main scenes write straight into the result, while reference,
 * weight and level checks share one ContentProblems, whose lines are appended last. Data flows
 * from the build list to built scenes, to component searches over their roots, to messages. The
 * main scene must outlive the whole check, because the GameManager pointers found in it are used
 * again to learn which scenes are levels. A scene that cannot be built is skipped without a
 * message here, and a missing main scene ends the game check early.
 */
#include "app/ContentRules.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "app/ContentPlace.h"
#include "app/ContentProblems.h"
#include "app/LevelRules.h"
#include "app/ReferenceRules.h"
#include "app/WeightRules.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "src/analytics/LvlEvents.h"
#include "src/game/EnterPoint.h"
#include "src/game/GameManager.h"
#include "src/input/InputManager.h"
#include "src/level/LevelBuilder.h"
#include "src/visual/CameraManager.h"
#include "src/ui/LoadingScreen.h"
#include "src/ui/WindowManager.h"

namespace tarvex_app {
namespace {

// The pointers belong to the scene and are valid only as long as it lives.
template <class T>
std::vector<T*> all(const engine::Scene& scene) {
    std::vector<T*> out;
    // The flag takes in components on inactive objects too, which the loading screen's "active"
    // check relies on.
    for (const auto& r : scene.roots()) r->getComponentsInChildren(out, true);
    return out;
}

// Both none and several break the rule, and the count in the message tells which: 0 for a missing
// component, 2 for a duplicated one.
template <class T>
void expectOne(const engine::Scene& scene, const char* type, std::vector<std::string>& problems) {
    const std::size_t n = all<T>(scene).size();
    if (n != 1) problems.push_back("scenes/" + scene.name() + ".json#/objects: the scene has " + std::to_string(n) + " " + type + " (needs exactly one)");
}

/// Every template file under templates/, sorted.
std::vector<std::string> templateFiles(const engine::ContentLibrary& library) {
    std::vector<std::string> out;
    std::error_code ec;
    const auto dir = library.root() / "templates";
    // Content without a templates folder is allowed and gives an empty list.
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); it != std::filesystem::recursive_directory_iterator(); ++it) {
        // Paths are made relative to the library root with forward slashes, such as
        // "templates/enemies/A.json", the form handed to loadTemplate later.
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path().lexically_relative(library.root()).generic_string());
    }
    // Directory iteration has no fixed order, so sorting keeps the order of messages the same from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Runs the chosen level rules on a freshly built copy of the scene. Rules run in the order of
// levelRules(), not of ruleNames, and a name that matches no rule has no effect.
void checkLevel(engine::ContentLibrary& library, const std::string& name, int buildIndex, const std::vector<std::string>& ruleNames,
                ContentProblems& found) {
    auto level = library.buildScene(name, buildIndex);
    if (!level) return;
    const LevelUnderCheck under{*level, "scenes/" + name + ".json", buildIndex, library};
    for (const LevelRule& rule : levelRules()) {
        if (std::find(ruleNames.begin(), ruleNames.end(), rule.name) != ruleNames.end()) rule.check(under, found);
    }
}

}  // namespace

// The parameter hides the function levelRules() inside this body, so the walk over the rule table
// is left to checkLevel.
std::vector<std::string> checkLevelScene(engine::ContentLibrary& library, const std::string& name, int buildIndex,
                                         const std::vector<std::string>& levelRules) {
    ContentProblems found;
    engine::log::Capture quiet;  // scene errors are reported by the loading check already
    // This scene is released at the end of the if, before checkLevel builds its own.
    if (auto scene = library.buildScene(name, buildIndex)) {
        for (const auto& r : scene->roots()) {
            checkReferences(*r, found);
            checkWeights(*r, found);
        }
    }
    checkLevel(library, name, buildIndex, levelRules, found);
    return found.lines();
}

// Copies the names out of the rule table, so a rule added there joins the default set of
// checkGameRules by itself.
std::vector<std::string> allLevelRules() {
    std::vector<std::string> names;
    for (const LevelRule& rule : levelRules()) names.emplace_back(rule.name);
    return names;
}

std::vector<std::string> checkGameRules(engine::ContentLibrary& library, const std::vector<std::string>& ruleNames) {
    std::vector<std::string> problems;
    const auto& list = library.settings().buildList;
    // Indices 0 and 1 are read without further tests below, so a short list has to stop here.
    if (list.size() < 3) {
        problems.push_back("project.json#/buildList: needs the entry scene, the main scene and at least one level");
        return problems;
    }
    engine::log::Capture quiet;  // scene errors are reported by the loading check already
    auto entry = library.buildScene(list[0], 0);
    auto main = library.buildScene(list[1], 1);
    if (entry) expectOne<EnterPoint>(*entry, "EnterPoint", problems);
    // Nearly everything below reads the main scene, so without it only the entry scene's findings
    // are returned.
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
    // With no GameManager, or several, there is no single root to compare with; expectOne has
    // already reported that case.
    if (managers.size() == 1) {
        GameManager& gm = *managers.front();
        const engine::Transform& kept = gm.transform().root();
        // Two objects are in the same tree exactly when their topmost transforms are the same
        // object, so addresses are compared. The GameManager itself may sit below that root.
        auto mustBeKept = [&](engine::Component* c, const char* what) {
            if (c && &c->transform().root() != &kept) {
                problems.push_back(placeOf(*c) + ": " + what + " must live on or below the GameManager's root \"" + kept.object().name() +
                                   "\" to survive level loads");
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
            if (!c->object().activeInHierarchy()) problems.push_back(placeOf(c->object(), "active") + ": the loading screen must be active at start");
        }
        if (!gm._levelsData) {
            problems.push_back(placeOf(gm, "_levelsData") + ": GameManager field \"_levelsData\" is not set (there is no level to play)");
        } else {
            const auto& cat = *gm._levelsData;
            const int n = static_cast<int>(cat._levels.size());
            // With 4 levels, offsets 0 to 3 pass and 4 fails. An empty catalogue fails whatever
            // its offset.
            if (n == 0 || cat.loopOffset < 0 || cat.loopOffset >= n) {
                problems.push_back(placeOf(cat, "loopOffset") + ": needs at least one level and 0 <= loopOffset < " + std::to_string(n));
            }
            // Entries are named by position, so the third is "_levels/2". Build indices 0 and 1
            // are the entry and main scenes, so a level's index must be at least 2.
            for (std::size_t i = 0; i < cat._levels.size(); ++i) {
                const auto& s = cat._levels[i];
                if (!s) {
                    problems.push_back(placeOf(cat, "_levels/" + std::to_string(i)) + ": empty entry");
                } else if (library.settings().buildIndexOf(s->sceneName) < 2) {
                    problems.push_back(placeOf(cat, "_levels/" + std::to_string(i)) + ": scene \"" + s->sceneName +
                                       "\" is not a level of the build list");
                }
            }
        }
    }
    // This stands outside the single GameManager case, so windows are checked even when that rule
    // is broken. The set of kinds starts afresh for each WindowManager.
    for (auto* wm : all<Orbin::WindowsManager::WindowManager>(*main)) {
        std::set<Orbin::WindowsManager::Windows> kinds;
        for (std::size_t i = 0; i < wm->_windows.size(); ++i) {
            auto* w = wm->_windows[i].get();
            const std::string at = placeOf(*wm, "_windows/" + std::to_string(i));
            if (!w) {
                problems.push_back(at + ": WindowManager field \"_windows\" has an empty entry");
                continue;
            }
            // insert reports false when the kind is already in the set, so the first window of a
            // kind passes and each later one is reported at its own position.
            if (!kinds.insert(w->window).second) problems.push_back(at + ": a second window of kind " + std::string(Orbin::WindowsManager::name(w->window)));
        }
    }
    // Every scene of the build list and every template: references and divisors.
    ContentProblems found;
    auto checkTree = [&](const engine::SceneObject& root) {
        checkReferences(root, found);
        checkWeights(root, found);
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first two scenes are already built and are reused. A later one is owned by this pass
        // of the loop and freed before the next is built.
        std::unique_ptr<engine::Scene> built = i < 2 ? nullptr : library.buildScene(list[i], static_cast<int>(i));
        const engine::Scene* scene = i == 0 ? entry.get() : i == 1 ? main.get() : built.get();
        if (!scene) continue;
        for (const auto& r : scene->roots()) checkTree(*r);
    }
    for (const std::string& path : templateFiles(library)) {
        if (auto t = library.loadTemplate(path); t && t->root()) checkTree(*t->root());
    }
    // The levels are the scenes the catalogue names (the build list may hold demo scenes too).
    std::set<std::string> levels;
    // Without exactly one GameManager that has a catalogue, the set stays empty and no level rules
    // run.
    if (managers.size() == 1 && managers.front()->_levelsData) {
        for (const auto& s : managers.front()->_levelsData->_levels) {
            if (s) levels.insert(s->sceneName);
        }
    }
    // Walking the build list gives each level its real build index, and a scene the catalogue
    // names twice is checked once.
    for (std::size_t i = 2; i < list.size(); ++i) {
        if (levels.count(list[i])) checkLevel(library, list[i], static_cast<int>(i), ruleNames, found);
    }
    // Appended last, so set-up problems come before those of references, weights and levels.
    for (const std::string& line : found.lines()) problems.push_back(line);
    return problems;
}

}  // namespace tarvex_app
