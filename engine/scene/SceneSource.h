#pragma once
// Where scene loads get their objects: the content module builds them from content/scenes/.

#include <memory>
#include <string_view>

namespace engine {

class Scene;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Builds the named scene with its objects not yet alive; null (with the reasons in the
    /// log) when it cannot be built.
    virtual std::unique_ptr<Scene> buildScene(std::string_view name, int buildIndex) = 0;
};

}  // namespace engine
