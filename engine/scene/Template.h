#pragma once
// A copyable object tree authored under content/templates/. Its prototype never comes to life;
// Runtime::instantiate copies it.

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"

namespace engine {

class Template {
public:
    explicit Template(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    /// The prototype; null while it is being built or when building failed.
    SceneObject* root() const { return root_.get(); }
    void setRoot(std::unique_ptr<SceneObject> root) { root_ = std::move(root); }

private:
    std::string path_;                   ///< under content/
    std::unique_ptr<SceneObject> root_;  ///< dormant prototype
};

}  // namespace engine
