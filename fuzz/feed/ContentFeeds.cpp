// Scenes, templates, data assets and models: each input is written into a copy of content/ (made
// once per process, so every reference to shipped content resolves as in the game) and loaded
// by a fresh content library, as a level load would.

#include <memory>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObjects.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Clone.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "fuzz/feed/Feeds.h"
#include "fuzz/feed/ScratchFolder.h"
#include "src/GameTypes.h"

namespace tarvexfuzz {
namespace {

/// The copy of content/ the content feeds write into, with the game's types registered.
class ContentCopy {
public:
    static ContentCopy& instance() {
        static ContentCopy copy;
        return copy;
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    const engine::ProjectSettings& settings() const { return settings_; }
    void write(const std::string& path, Bytes bytes) const { folder_.write(path, bytes); }

private:
    ContentCopy() : folder_("content") {
        engine::log::setPrinting(false);
        std::filesystem::copy(TARVEX_CONTENT_DIR, folder_.path(), std::filesystem::copy_options::recursive);
        Tarvex::registerGameTypes();
        engine::ContentLibrary library(folder_.path());
        const std::optional<engine::ProjectSettings> settings = library.loadProjectSettings();
        if (!settings) throw std::runtime_error("the copy of content/ has no readable project.json");
        settings_ = *settings;
        engine::AudioSystem::setContentRoot(library.root());
        engine::Sprite::setContentRoot(library.root());
    }

    ScratchFolder folder_;              ///< the copy
    engine::ProjectSettings settings_;  ///< its project settings
};

/// Frames a scene that builds is played for.
constexpr int kFramesPlayed = 3;

/// A refused file must say so in the log, naming the file.
void expectErrorNaming(const engine::log::Capture& capture, const std::string& path) {
    if (!capture.contains(path, engine::log::Level::error)) {
        throw FeedFailure(path + " was refused without a logged error naming it");
    }
}

/// A library over the copy, as the game makes one per session.
std::unique_ptr<engine::ContentLibrary> libraryOver(const ContentCopy& copy) {
    auto library = std::make_unique<engine::ContentLibrary>(copy.root());
    library->setSettings(copy.settings());
    return library;
}

}  // namespace

bool feedScene(Bytes bytes) {
    ContentCopy& copy = ContentCopy::instance();
    copy.write("scenes/Fuzzed.json", bytes);
    engine::log::Capture capture;
    const std::unique_ptr<engine::ContentLibrary> library = libraryOver(copy);
    if (!library->buildScene("Fuzzed", -1)) {
        expectErrorNaming(capture, "scenes/Fuzzed.json");
        return false;
    }
    // A scene that builds is played as the game plays it, headless, for a few frames: what its
    // objects hold reaches their hooks, the physics and the navigation bake.
    static ScratchFolder data("scene-data");
    tarvex_app::GameSession session({copy.root(), data.path(), 1});
    if (!session.start("Fuzzed")) throw FeedFailure("scenes/Fuzzed.json builds, yet the game could not start it");
    session.backend().runFrames(kFramesPlayed);
    return true;
}

bool feedTemplate(Bytes bytes) {
    ContentCopy& copy = ContentCopy::instance();
    copy.write("templates/Fuzzed.json", bytes);
    engine::log::Capture capture;
    const std::unique_ptr<engine::ContentLibrary> library = libraryOver(copy);
    const std::shared_ptr<engine::Template> made = library->loadTemplate("templates/Fuzzed.json");
    if (!made) {
        expectErrorNaming(capture, "templates/Fuzzed.json");
        return false;
    }
    if (!made->root()) throw FeedFailure("templates/Fuzzed.json loaded without a root");
    // What a spawner does with it.
    engine::CloneMap map;
    const std::unique_ptr<engine::SceneObject> instance = engine::cloneHierarchy(*made->root(), map);
    if (!instance) throw FeedFailure("templates/Fuzzed.json could not be copied");
    return true;
}

bool feedDataAsset(Bytes bytes) {
    ContentCopy& copy = ContentCopy::instance();
    copy.write("data/Fuzzed.json", bytes);
    engine::log::Capture capture;
    const std::unique_ptr<engine::ContentLibrary> library = libraryOver(copy);
    if (library->loadAsset("data/Fuzzed.json")) return true;
    expectErrorNaming(capture, "data/Fuzzed.json");
    return false;
}

bool feedModel(Bytes bytes) {
    ContentCopy& copy = ContentCopy::instance();
    copy.write("models/Fuzzed.gltf", bytes);
    engine::log::Capture capture;
    const std::unique_ptr<engine::ContentLibrary> library = libraryOver(copy);
    const std::shared_ptr<engine::Model> model = library->load<engine::Model>("models/Fuzzed.gltf");
    if (!model) {
        expectErrorNaming(capture, "models/Fuzzed.gltf");
        return false;
    }
    // What skinning relies on: every vertex names bones its skin has.
    for (const engine::ModelNode& node : model->nodes) {
        if (node.mesh < 0 || node.skin < 0) continue;
        const std::size_t joints = model->skins.at(static_cast<std::size_t>(node.skin)).joints.size();
        for (const engine::BoneWeight& w : model->meshes.at(static_cast<std::size_t>(node.mesh)).mesh->boneWeights) {
            for (int b : w.bone) {
                if (b < 0 || static_cast<std::size_t>(b) >= joints) {
                    throw FeedFailure("models/Fuzzed.gltf: node \"" + node.name + "\" names bone " + std::to_string(b) + " of " +
                                      std::to_string(joints));
                }
            }
        }
    }
    // What a scene object naming the model gets.
    engine::SceneObject holder("Holder");
    holder.setDormant(true);
    const std::vector<engine::SceneObject*> made = engine::buildModelObjects(*model, holder);
    if (made.size() != model->nodes.size()) throw FeedFailure("models/Fuzzed.gltf: not one object slot per node");
    return true;
}

}  // namespace tarvexfuzz
