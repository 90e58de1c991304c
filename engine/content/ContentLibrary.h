#pragma once
// Everything designers author under content/: project settings, data assets, templates and
// scenes, loaded from JSON and never trusted.
//
// Paths are relative to the content root ("data/Levels.json"); a path that is absolute,
// climbs with "..", or resolves outside the root is refused. Every error names the file and
// the JSON pointer of the bad place; a scene with any error is not built.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/DataAsset.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/Template.h"

namespace engine {

class ContentLibrary : public SceneSource {
public:
    explicit ContentLibrary(std::filesystem::path root);
    ~ContentLibrary() override;

    const std::filesystem::path& root() const { return root_; }

    /// content/project.json; nothing (with the error logged) when it is missing or bad.
    std::optional<ProjectSettings> loadProjectSettings() const;

    /// A data asset by path, loaded once and shared; null with the error logged.
    std::shared_ptr<DataAsset> loadAsset(std::string_view path);
    template <class T>
    std::shared_ptr<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(loadAsset(path));
    }
    /// A template by path, built once; null with the error logged.
    std::shared_ptr<Template> loadTemplate(std::string_view path);

    /// Builds content/scenes/<name>.json with its objects not yet alive.
    std::unique_ptr<Scene> buildScene(std::string_view name, int buildIndex) override;

    /// Checks every scene, template and data asset; returns one message per bad file.
    std::vector<std::string> checkAll();

    // Used while reading (throw ContentError).
    std::shared_ptr<DataAsset> assetOrThrow(const std::string& path, const std::string& where);
    std::shared_ptr<Template> templateOrThrow(const std::string& path, const std::string& where, bool nested);
    /// The file a content path names; throws ContentError naming `where` when it is refused.
    std::filesystem::path resolve(std::string_view path, const std::string& where) const;
    /// Layer names for layer fields (from the project settings given to the runtime).
    void setSettings(const ProjectSettings& settings) { settings_ = settings; }
    const ProjectSettings& settings() const { return settings_; }

private:
    std::unique_ptr<Scene> buildSceneFile(const std::string& path, std::string name, int buildIndex);

    std::filesystem::path root_;                                           ///< canonical content root
    ProjectSettings settings_;                                             ///< tags and layers to check against
    std::unordered_map<std::string, std::shared_ptr<DataAsset>> assets_;   ///< by path
    std::unordered_map<std::string, std::shared_ptr<Template>> templates_; ///< by path
    std::vector<std::string> building_;                                    ///< templates being built, outermost first
};

}  // namespace engine
