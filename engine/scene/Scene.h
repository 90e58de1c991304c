#pragma once
// A loaded scene: a name, its place in the build list and its root objects in file order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// −1 for scenes outside the build list (the kept scene, test scenes).
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    /// A root by name, or a path "Root/Child/Name".
    SceneObject* find(std::string_view path) const;

    /// Adds a parentless object (used by builders; the runtime brings it to life).
    SceneObject& adopt(std::unique_ptr<SceneObject> root);
    /// Takes a root out of the scene.
    std::unique_ptr<SceneObject> release(SceneObject& root);

private:
    std::string name_;                                ///< file stem, e.g. "Level_1"
    int buildIndex_;                                  ///< index in the build list
    std::vector<std::unique_ptr<SceneObject>> roots_; ///< in file order
};

}  // namespace engine
