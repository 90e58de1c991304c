#include "engine/render/SkinnedMeshRenderer.h"

#include <vector>

#include "engine/render/Skinning.h"

namespace engine {

Bounds SkinnedMeshRenderer::worldBounds() const {
    const Transform* root = rootBone.get();
    const Mat4 m = (root ? *root : transform()).localToWorld();
    if (!sharedMesh) {
        const Vec3 p = m.transformPoint(Vec3{});
        return Bounds{p, p};
    }
    return sharedMesh->bounds().transformed(m);
}

bool skinMesh(const SkinnedMeshRenderer& r, Mesh& out) {
    const Mesh* mesh = r.sharedMesh.get();
    if (!mesh || mesh->boneWeights.size() != mesh->vertices.size() || mesh->vertices.empty()) return false;

    // Each bone's matrix takes a vertex from mesh space at the bind pose to where the bone is
    // now; a bone that is gone (or never set) holds its vertices to the renderer.
    const Mat4 own = r.transform().localToWorld();
    static thread_local std::vector<Mat4> skin;
    skin.resize(r.bones.size());
    for (std::size_t b = 0; b < r.bones.size(); ++b) {
        const Transform* bone = r.bones[b].get();
        const bool posed = bone && b < mesh->bindPoses.size();
        skin[b] = posed ? bone->localToWorld() * mesh->bindPoses[b] : own;
    }

    out.name = mesh->name;
    out.submeshes = mesh->submeshes;
    out.colors = mesh->colors;
    out.uv = mesh->uv;
    out.uv2 = mesh->uv2;
    out.vertices.resize(mesh->vertices.size());
    out.normals.resize(mesh->normals.size());
    for (std::size_t v = 0; v < mesh->vertices.size(); ++v) {
        const BoneWeight& w = mesh->boneWeights[v];
        Vec3 p{}, n{};
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const int bone = w.bone[k];
            if (w.weight[k] <= 0.0f || bone < 0 || static_cast<std::size_t>(bone) >= skin.size()) continue;
            const Mat4& m = skin[static_cast<std::size_t>(bone)];
            p += m.transformPoint(mesh->vertices[v]) * w.weight[k];
            if (!mesh->normals.empty()) n += m.transformDirection(mesh->normals[v]) * w.weight[k];
            total += w.weight[k];
        }
        if (total <= 0.0f) {
            p = own.transformPoint(mesh->vertices[v]);
            if (!mesh->normals.empty()) n = own.transformDirection(mesh->normals[v]);
            total = 1.0f;
        }
        out.vertices[v] = p / total;
        if (!mesh->normals.empty()) out.normals[v] = normalized(n);
    }
    out.upload();
    return true;
}

}  // namespace engine
