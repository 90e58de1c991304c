/*
 * Builds scene objects from a Model in two passes. The first walks down from the roots, creating
 * dormant objects with their local poses and noting each by node index. The second goes over the
 * nodes and attaches renderers, using that table to turn joint indices into transforms. The parent
 * owns the objects; the returned pointers only refer to them.
 */
#include "engine/model/ModelObjects.h"

#include <memory>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Recurses once per tree level, which readNodes limits for models read from files.
void buildNode(const Model& model, int index, SceneObject& parent, std::vector<SceneObject*>& made) {
    const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
    auto object = std::make_unique<SceneObject>(node.name);
    object->setDormant(true);
    object->transform().setLocalPosition(node.position);
    object->transform().setLocalRotation(node.rotation);
    object->transform().setLocalScale(node.scale);
    SceneObject& o = parent.addChild(std::move(object));
    made[static_cast<std::size_t>(index)] = &o;
    for (int c : node.children) buildNode(model, c, o, made);
}

}  // namespace

std::vector<SceneObject*> buildModelObjects(const Model& model, SceneObject& parent) {
    std::vector<SceneObject*> made(model.nodes.size(), nullptr);
    for (int r : model.roots) buildNode(model, r, parent, made);
    // Renderers second: a skinned mesh's bones may come after it in the tree.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        // Nodes that the scene's roots do not reach have no object to attach to.
        if (!made[i] || node.mesh < 0) continue;
        const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
        SceneObject& o = *made[i];
        // A mesh without bone weights is drawn as a plain mesh even when its node names a skin.
        if (node.skin >= 0 && !mesh.mesh->boneWeights.empty()) {
            const ModelSkin& skin = model.skins[static_cast<std::size_t>(node.skin)];
            auto renderer = std::make_unique<SkinnedMeshRenderer>();
            renderer->sharedMesh = mesh.mesh;
            renderer->materials = mesh.materials;
            for (int j : skin.joints) {
                SceneObject* joint = made[static_cast<std::size_t>(j)];
                // A joint outside the scene still takes a null entry, because vertex weights refer
                // to bones by position and skipping one would shift the rest.
                renderer->bones.emplace_back(joint ? &joint->transform() : nullptr);
            }
            if (skin.rootBone >= 0 && made[static_cast<std::size_t>(skin.rootBone)]) {
                renderer->rootBone = &made[static_cast<std::size_t>(skin.rootBone)]->transform();
            }
            o.attach(std::move(renderer));
        } else {
            auto filter = std::make_unique<MeshFilter>();
            filter->mesh = mesh.mesh;
            o.attach(std::move(filter));
            auto renderer = std::make_unique<MeshRenderer>();
            renderer->materials = mesh.materials;
            o.attach(std::move(renderer));
        }
    }
    return made;
}

}  // namespace engine
