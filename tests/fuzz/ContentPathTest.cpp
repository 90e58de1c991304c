// A scene can name files in four places (a model, a sound, a sprite's image, a template); none of
// them may reach outside content/, by ".." or an absolute path, by backslashes or a drive, or
// through a symlink that leads out. Each is a logged error naming the place, and no scene.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <tuple>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "src/GameTypes.h"

namespace {

struct Slot {
    const char* name;       ///< for the test name
    const char* extension;  ///< of the file it takes
    std::string (*scene)(const std::string& path);  ///< a scene naming `path` there
    const char* pointer;    ///< where the error must point
};

struct BadPath {
    const char* name;     ///< for the test name
    std::string (*path)(const std::string& extension);
    const char* reason;   ///< part of the error
};

void PrintTo(const Slot& slot, std::ostream* os) { *os << slot.name; }
void PrintTo(const BadPath& path, std::ostream* os) { *os << path.name; }

/// `path` as a JSON string.
std::string quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\') {
            out += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const Slot kSlots[] = {
    {"Model", ".glb", [](const std::string& p) { return R"({"objects": [{"name": "A", "model": )" + quoted(p) + "}]}"; }, "/objects/0/model"},
    {"Template", ".json", [](const std::string& p) { return R"({"objects": [{"template": )" + quoted(p) + "}]}"; }, "/objects/0/template"},
    {"Sound", ".wav",
     [](const std::string& p) {
         return R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": {"type": "AudioClip", "file": )" + quoted(p) +
                "}}]}]}";
     },
     "/objects/0/components/0/clip/file"},
    {"Texture", ".png",
     [](const std::string& p) {
         return R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": {"type": "Sprite", "image": )" + quoted(p) +
                "}}]}]}";
     },
     "/objects/0/components/0/sprite/image"},
};

const BadPath kPaths[] = {
    {"Climbs", [](const std::string&) { return std::string("../../etc/passwd"); }, "leaves the content folder"},
    {"ClimbsFromInside", [](const std::string& e) { return "models/../../outside/x" + e; }, "leaves the content folder"},
    {"Absolute", [](const std::string&) { return std::string("/etc/passwd"); }, "must be relative"},
    {"Backslashes", [](const std::string& e) { return "models\\..\\..\\outside\\x" + e; }, "must be relative"},
    {"Drive", [](const std::string& e) { return "C:/outside/x" + e; }, "must be relative"},
    {"ControlCharacter", [](const std::string& e) { return "models/x" + e + "\n"; }, "control character"},
    {"SymlinkOut", [](const std::string& e) { return "escape/x" + e; }, "leaves the content folder"},
};

class ContentPathTest : public ::testing::TestWithParam<std::tuple<Slot, BadPath>> {
protected:
    ContentPathTest() {
        top_ = std::filesystem::temp_directory_path() / ("tarvex-content-path-" + std::to_string(::getpid()));
        std::filesystem::remove_all(top_);
        root_ = top_ / "content";
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(top_ / "outside");
        std::filesystem::copy_file(std::filesystem::path(TARVEX_CONTENT_DIR) / "project.json", root_ / "project.json");
        // Real files outside, so only the check can stop them.
        for (const char* e : {".glb", ".json", ".wav", ".png"}) std::ofstream(top_ / "outside" / (std::string("x") + e)) << "{}";
        std::filesystem::create_directory_symlink(top_ / "outside", root_ / "escape");
        Tarvex::registerGameTypes();
        engine::AudioSystem::setContentRoot(root_);
        engine::Sprite::setContentRoot(root_);
    }
    ~ContentPathTest() override {
        engine::AudioSystem::setContentRoot({});
        engine::Sprite::setContentRoot({});
        std::error_code ec;
        std::filesystem::remove_all(top_, ec);
    }

    std::filesystem::path top_;   ///< holds content/ and outside/
    std::filesystem::path root_;  ///< the content folder
};

TEST_P(ContentPathTest, IsRefusedWithAnErrorAtItsPlace) {
    const auto& [slot, bad] = GetParam();
    std::ofstream(root_ / "scenes" / "Bad.json") << slot.scene(bad.path(slot.extension));
    engine::ContentLibrary library(root_);
    library.setSettings(*library.loadProjectSettings());
    engine::log::Capture capture;
    EXPECT_EQ(library.buildScene("Bad", -1), nullptr);
    EXPECT_TRUE(capture.contains(std::string("scenes/Bad.json#") + slot.pointer, engine::log::Level::error)) << capture.entries().size();
    EXPECT_TRUE(capture.contains(bad.reason, engine::log::Level::error))
        << (capture.entries().empty() ? std::string("nothing logged") : capture.entries().back().message);
}

INSTANTIATE_TEST_SUITE_P(Table, ContentPathTest, ::testing::Combine(::testing::ValuesIn(kSlots), ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
