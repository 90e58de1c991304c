#pragma once
// What modules above content plug into the content library, so that content stays below them:
// data assets read from files of their own format by extension (".glb", ".gltf"), and the
// builder of a model's objects for scene and template objects that name a "model".
//
// Both are process-wide, like the component registry: a module sets them in its
// register...Types() function, before any content is loaded.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DataAsset.h"

namespace engine {

class SceneObject;

/// A data asset format read from its own files.
struct AssetFileType {
    /// Reads the file `file` (the content path `path`, under the content folder `root`);
    /// throws ContentError naming `path` and what is wrong.
    std::function<std::shared_ptr<DataAsset>(const std::filesystem::path& file, const std::string& path,
                                             const std::filesystem::path& root)>
        load;
    /// The part named after '#' in "file#name" (a model's clip); null when it has none.
    std::function<std::shared_ptr<DataAsset>(const DataAsset& whole, std::string_view name)> part;
    std::string partKind = "part";  ///< what a part is called in messages ("clip")
};

/// Builds the objects of a model below `parent` (dormant, like every object being loaded) and
/// returns every object it made, in the model's node order. Throws ContentError naming `where`
/// when the asset is not a model.
using ModelObjectBuilder =
    std::function<std::vector<SceneObject*>(const DataAsset& model, SceneObject& parent, const std::string& where)>;

class ContentHooks {
public:
    /// Registers a format for files ending in `extension` (".glb"); a second call replaces it.
    static void addFileType(std::string extension, AssetFileType type);
    /// The format of a content path by its extension, or null.
    static const AssetFileType* fileType(std::string_view path);

    static void setModelBuilder(ModelObjectBuilder builder);
    /// Empty until the model module is registered.
    static const ModelObjectBuilder& modelBuilder();
};

}  // namespace engine
