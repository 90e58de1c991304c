/*
 * Connects the model reader to the content hooks: a file is read into a Model, a clip is looked up
 * inside one already loaded, and scene objects are built from it. registerModelTypes() hands these
 * functions over as callbacks. A reader error is turned into a ContentError that carries the asset
 * path.
 */
#include "engine/model/ModelTypes.h"

#include "engine/content/ContentHooks.h"
#include "engine/model/GltfReader.h"
#include "engine/model/ModelError.h"
#include "engine/model/ModelObjects.h"
#include "engine/scene/FieldReader.h"

namespace engine {
namespace {

std::shared_ptr<DataAsset> loadModel(const std::filesystem::path& file, const std::string& path, const std::filesystem::path& root) {
    const ModelFolder folder{root, file.parent_path()};
    try {
        return readModelFile(file, path, &folder);
    } catch (const ModelError& e) {
        // The message already starts with the path.
        const std::string what = e.what();
        // ContentError gets the path on its own, so a leading path is cut from the message: for
        // "a.glb", "a.glb: bad header" becomes "bad header". The 2 counts the colon and the space.
        throw ContentError(path, what.compare(0, path.size() + 2, path + ": ") == 0 ? what.substr(path.size() + 2) : what);
    }
}

std::shared_ptr<DataAsset> modelClip(const DataAsset& whole, std::string_view name) {
    const auto* model = dynamic_cast<const Model*>(&whole);
    return model ? model->clip(name) : nullptr;
}

std::vector<SceneObject*> buildObjects(const DataAsset& asset, SceneObject& parent, const std::string& where) {
    const auto* model = dynamic_cast<const Model*>(&asset);
    if (!model) throw ContentError(where, "\"" + asset.source() + "\" is not a model");
    std::vector<SceneObject*> made = buildModelObjects(*model, parent);
    // Null entries are dropped, so callers can use each pointer unchecked.
    std::erase(made, nullptr);
    return made;
}

}  // namespace

void registerModelTypes() {
    const AssetFileType gltf{loadModel, modelClip, "clip"};
    ContentHooks::addFileType(".glb", gltf);
    ContentHooks::addFileType(".gltf", gltf);
    ContentHooks::setModelBuilder(buildObjects);
}

}  // namespace engine
