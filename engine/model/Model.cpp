/*
 * Looks up clips and nodes by linear scan, where the first exact match wins and later duplicates
 * are not found, and adds up the vertices of all meshes.
 */
#include "engine/model/Model.h"

namespace engine {

std::shared_ptr<AnimationClip> Model::clip(std::string_view name) const {
    for (const auto& c : clips) {
        if (c->name == name) return c;
    }
    return nullptr;
}

int Model::findNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Model::vertexCount() const {
    int n = 0;
    for (const auto& m : meshes) n += m.mesh->vertexCount();
    return n;
}

}  // namespace engine
