// The content tool's player rule: every level has exactly one object tagged "Player", walking on
// a CharacterController, with a Character whose camera anchor is set.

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

/// The same problem in each of the three levels (a fault in the shared player template).
std::vector<std::string> inEveryLevel(const std::string& problem) {
    std::vector<std::string> out;
    for (const char* level : {"Level_1", "Level_2", "Level_3"}) out.push_back(std::string("scene \"") + level + "\": player \"Player\"" + problem);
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
         {R"(scene "Level_2" has 0 objects tagged "Player" (needs exactly one))"}},
        {"a second object tagged Player", "scenes/Level_3.json", [](Json& j) { object(j, "AimTarget")["tag"] = "Player"; },
         {R"(scene "Level_3" has 2 objects tagged "Player" (needs exactly one))"}},
        {"the camera anchor unset", "templates/player/Player.json",
         [](Json& j) {
             for (Json& c : j["root"]["components"]) c.erase("cameraAnchor");
         },
         inEveryLevel(R"(: Character field "cameraAnchor" is not set)")},
        {"no capsule", "templates/player/Player.json", [](Json& j) { removeComponent(j, "CharacterController"); },
         inEveryLevel(" has no CharacterController")},
        {"no character", "templates/player/Player.json", [](Json& j) { removeComponent(j, "Character"); }, inEveryLevel(" has no Character")},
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
