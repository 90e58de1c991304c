// The content tool's player rule on the shipped content: every level has exactly one player (a
// Character) walking on a CharacterController, nothing else tagged "Player", and the player
// template's camera anchor is set; each mistake is named by file and JSON pointer.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ContentRules.h"
#include "engine/content/ContentLibrary.h"
#include "src/GameTypes.h"
#include "tests/game/GameFixture.h"

namespace playertest {
namespace {

using Json = nlohmann::ordered_json;

class PlayerContentRuleTest : public tarvex_test::GameFixture {
protected:
    /// Changes one JSON file of the content copy.
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        const auto path = contentCopy / file;
        Json j = Json::parse(tarvex_test::readFile(path));
        change(j);
        std::ofstream(path) << j.dump(2);
    }

    std::vector<std::string> problems() {
        Tarvex::registerGameTypes();
        engine::ContentLibrary library(contentCopy);
        auto settings = library.loadProjectSettings();
        EXPECT_TRUE(settings);
        if (!settings) return {"no project settings"};
        library.setSettings(*settings);
        return tarvex_app::checkGameRules(library);
    }
};

/// The scene's top-level object of that name.
Json& object(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"]) {
        if (o["name"] == name) return o;
    }
    throw std::runtime_error("no object " + name);
}

/// Drops the template root's component of that type.
void removeComponent(Json& tpl, const std::string& type) {
    Json& list = tpl["root"]["components"];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["type"] == type) {
            list.erase(it);
            return;
        }
    }
    throw std::runtime_error("no component " + type);
}

/// The catalogue's scene names, in play order.
std::vector<std::string> shippedLevels() {
    const std::filesystem::path content(TARVEX_CONTENT_DIR);
    std::vector<std::string> names;
    const Json catalogue = Json::parse(tarvex_test::readFile(content / "data" / "Levels.json"));
    for (const auto& entry : catalogue["_levels"]) {
        names.push_back(Json::parse(tarvex_test::readFile(content / entry.get<std::string>()))["sceneName"]);
    }
    return names;
}

/// Where each shipped level places the player template: "/objects/<its index>".
std::string playerPointer(const std::string& level) {
    const Json j = Json::parse(tarvex_test::readFile(std::filesystem::path(TARVEX_CONTENT_DIR) / "scenes" / (level + ".json")));
    for (std::size_t i = 0; i < j["objects"].size(); ++i) {
        if (j["objects"][i].value("name", "") == "Player") return "/objects/" + std::to_string(i);
    }
    throw std::runtime_error(std::string("no player in ") + level);
}

/// The same problem in each shipped level, at the player's pointer plus `under`.
std::vector<std::string> inEveryLevel(const std::string& under, const std::string& problem) {
    std::vector<std::string> out;
    for (const std::string& level : shippedLevels()) {
        out.push_back("scenes/" + level + ".json#" + playerPointer(level) + under + ": " + problem);
    }
    return out;
}

TEST_F(PlayerContentRuleTest, TheShippedLevelsPassAndEachBrokenPlayerIsNamed) {
    copyContent();
    EXPECT_EQ(problems(), std::vector<std::string>{});

    struct Case {
        const char* what;
        const char* file;                    ///< edited in a fresh copy of content/
        std::function<void(Json&)> change;   ///< the fault
        std::vector<std::string> expected;   ///< every problem reported, in order
    };
    const Case cases[] = {
        {"no player in a level", "scenes/Level_2.json", [](Json& j) { object(j, "Player")["template"] = "templates/props/Crate.json"; },
         {R"(scenes/Level_2.json#/objects: the level has 0 players (objects with a Character) (needs exactly one))"}},
        {"a second object tagged Player", "scenes/Level_3.json", [](Json& j) { object(j, "AimTarget")["tag"] = "Player"; },
         {R"(scenes/Level_3.json#/objects/2/tag: "AimTarget" is tagged "Player" but is not the player: zones and the finish would wake for it)"}},
        {"the camera anchor unset", "templates/player/Player.json",
         [](Json& j) {
             for (Json& c : j["root"]["components"]) c.erase("cameraAnchor");
         },
         {R"(templates/player/Player.json#/root/components/2/cameraAnchor: Character on "Player": field "cameraAnchor" is not set (the gameplay camera has nowhere to sit))"}},
        {"no capsule", "templates/player/Player.json", [](Json& j) { removeComponent(j, "CharacterController"); },
         inEveryLevel("", R"(the player "Player" has no CharacterController to walk with)")},
        {"no character", "templates/player/Player.json", [](Json& j) { removeComponent(j, "Character"); },
         [] {
             std::vector<std::string> out;
             for (const std::string& level : shippedLevels()) {
                 const std::string file = "scenes/" + level + ".json#";
                 out.push_back(file + "/objects: the level has 0 players (objects with a Character) (needs exactly one)");
                 out.push_back(file + playerPointer(level) + R"(/tag: "Player" is tagged "Player" but is not the player: zones and the finish would wake for it)");
             }
             return out;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(contentCopy);
        copyContent();
        edit(c.file, c.change);
        EXPECT_EQ(problems(), c.expected);
    }
}

}  // namespace
}  // namespace playertest
