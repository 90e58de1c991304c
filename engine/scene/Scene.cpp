/*
 * Holds the root objects of a scene and resolves slash-separated paths through them. Adopting a
 * root clears its parent and writes this scene into its whole subtree before the list takes
 * ownership. Releasing moves ownership to the caller and closes the gap, so the other roots keep
 * their order.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& r : roots_) {
        // Root names may repeat: when the rest of the path fails under one match, the next root of
        // that name is tried.
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        std::string_view rest = path.substr(slash + 1);
        SceneObject* at = r.get();
        while (at && !rest.empty()) {
            const std::size_t s = rest.find('/');
            const std::string_view part = rest.substr(0, s);
            SceneObject* next = nullptr;
            for (const auto& c : at->children()) {
                if (c->name() == part) {
                    next = c.get();
                    break;
                }
            }
            // For "A/B/C" this steps from A to B, then C; a missing part leaves null and ends the
            // walk.
            at = next;
            rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
        }
        if (at) return at;
    }
    return nullptr;
}

SceneObject& Scene::adopt(std::unique_ptr<SceneObject> root) {
    SceneObject& r = *root;
    r.parent_ = nullptr;
    r.setSceneRecursive(this);
    roots_.push_back(std::move(root));
    return r;
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

}  // namespace engine
