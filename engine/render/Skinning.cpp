/*
 * Turns bone transforms into matrices and applies them to boxes and vertices. skinPalette writes
 * one matrix per bone and then the renderer's own; skinnedBounds and skinVertex take the palette's
 * size less one as the bone count, so that last entry must stay. skinMesh chains skinPalette and
 * skinVertex to pose a whole mesh.
 */
#include "engine/render/Skinning.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/DrawnPoses.h"

namespace engine {
namespace {

Mat4 worldOf(const Transform& t, const DrawnPoses* drawn) { return drawn ? drawn->worldMatrix(t) : t.localToWorld(); }

// Taking in both corners is enough, as the boxes are axis-aligned.
Bounds join(const Bounds& a, const Bounds& b) {
    Bounds out = a;
    out.encapsulate(b.min);
    out.encapsulate(b.max);
    return out;
}

}  // namespace

void skinPalette(const SkinnedMeshRenderer& r, const DrawnPoses* drawn, std::vector<Mat4>& out) {
    out.clear();
    const Mesh* mesh = r.sharedMesh.get();
    if (!mesh) return;
    const Mat4 own = worldOf(r.transform(), drawn);
    // A bone's simulated world matrix builds on its parent's when the parent is a bone listed
    // before it (skeletons list parents first), instead of walking up to the root again; the
    // drawn pose is then that matrix moved by the bone's correction, as DrawnPoses would.
    static thread_local std::vector<Mat4> simulated;
    simulated.resize(r.bones.size());
    out.reserve(r.bones.size() + 1);
    for (std::size_t b = 0; b < r.bones.size(); ++b) {
        const Transform* bone = r.bones[b].get();
        if (!bone) {
            // An unset bone still takes its slot, since vertex weights refer to bones by index and
            // later entries must not shift.
            out.push_back(own);
            continue;
        }
        const Transform* parent = bone->parent();
        // p equal to b means no listed parent was found. The search runs back from b - 1: for b =
        // 3 with the parent at 1, it tries 2, then 1, and stops with p = 1.
        std::size_t p = b;
        for (std::size_t k = b; k-- > 0 && parent;) {
            if (r.bones[k].get() == parent) {
                p = k;
                break;
            }
        }
        // simulated[p] was filled earlier in this loop, because a bone equal to a non-null parent
        // is itself set. Filling it before the bind pose test matters: a bone without a bind pose
        // can still be the parent of later ones.
        simulated[b] = p < b ? simulated[p] * Mat4::trs(bone->localPosition(), bone->localRotation(), bone->localScale())
                             : bone->localToWorld();
        if (b >= mesh->bindPoses.size()) {
            out.push_back(own);
            continue;
        }
        const DrawnPoses::Correction* c = drawn ? drawn->correction(*bone) : nullptr;
        out.push_back((c ? c->apply(simulated[b]) : simulated[b]) * mesh->bindPoses[b]);
    }
    out.push_back(own);
}

Bounds skinnedBounds(const Mesh& mesh, const std::vector<Mat4>& palette) {
    if (palette.empty()) return Bounds{};
    const std::size_t bones = palette.size() - 1;
    const Mat4& own = palette.back();
    bool any = false;
    Bounds out;
    auto add = [&](const Bounds& local, const Mat4& m) {
        const Bounds box = local.transformed(m);
        // The first box replaces `out` outright, so the default Bounds never widens the result.
        out = any ? join(out, box) : box;
        any = true;
    };
    const auto& boxes = mesh.boneBounds();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b]) add(*boxes[b], b < bones ? palette[b] : own);
    }
    if (mesh.unweightedBounds()) add(*mesh.unweightedBounds(), own);
    if (!any) {
        const Vec3 p = own.transformPoint(Vec3{});
        return Bounds{p, p};
    }
    return out;
}

SkinnedVertex skinVertex(const std::vector<Mat4>& palette, const BoneWeight& w, const Vec3& position, const Vec3& normal) {
    const std::size_t bones = palette.empty() ? 0 : palette.size() - 1;
    // The blend of the first three rows, kept as columns of a Mat4 whose last row is unused.
    float s[12] = {};
    float total = 0.0f;
    auto blend = [&](const Mat4& m, float weight) {
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 3; ++row) s[column * 3 + row] += m(row, column) * weight;
        }
    };
    for (int k = 0; k < 4; ++k) {
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!(w.weight[k] > 0.0f) || w.bone[k] < 0 || static_cast<std::size_t>(w.bone[k]) >= bones) continue;
        blend(palette[static_cast<std::size_t>(w.bone[k])], w.weight[k]);
        total += w.weight[k];
    }
    // No pair counted, so the vertex follows the renderer's own matrix; with no palette at all it
    // keeps its position unmoved.
    if (total <= 0.0f) {
        if (palette.empty()) return SkinnedVertex{position, normalized(normal)};
        blend(palette.back(), 1.0f);
        total = 1.0f;
    }
    // Dividing by the weights actually used keeps skipped ones from pulling the vertex towards the
    // origin: 0.5 and 0.25 become shares of 2/3 and 1/3.
    for (float& v : s) v /= total;
    const Vec3 x{s[0], s[1], s[2]}, y{s[3], s[4], s[5]}, z{s[6], s[7], s[8]}, t{s[9], s[10], s[11]};
    SkinnedVertex out;
    out.position = x * position.x + y * position.y + z * position.z + t;
    // An axis of length 2 contributes n · 2 / 4, half of n, which undoes the scale. The floor
    // keeps an axis collapsed to zero from dividing by zero.
    auto axis = [](const Vec3& a, float n) { return a * (n / std::max(dot(a, a), 1e-12f)); };
    out.normal = normalized(axis(x, normal.x) + axis(y, normal.y) + axis(z, normal.z));
    return out;
}

bool skinMesh(const SkinnedMeshRenderer& r, Mesh& out) {
    const Mesh* mesh = r.sharedMesh.get();
    if (!mesh || !mesh->isSkinned()) return false;
    static thread_local std::vector<Mat4> palette;
    skinPalette(r, nullptr, palette);
    out.name = mesh->name;
    out.submeshes = mesh->submeshes;
    out.colors = mesh->colors;
    out.uv = mesh->uv;
    out.uv2 = mesh->uv2;
    // The vertices written below are already posed in world space, so weights and bind poses must
    // not go along with them.
    out.boneWeights.clear();
    out.bindPoses.clear();
    // Normals are posed only when there is one per vertex; otherwise the output has none.
    const bool normals = mesh->normals.size() == mesh->vertices.size();
    out.vertices.resize(mesh->vertices.size());
    out.normals.resize(normals ? mesh->vertices.size() : 0);
    for (std::size_t v = 0; v < mesh->vertices.size(); ++v) {
        const SkinnedVertex posed = skinVertex(palette, mesh->boneWeights[v], mesh->vertices[v], normals ? mesh->normals[v] : Vec3{});
        out.vertices[v] = posed.position;
        if (normals) out.normals[v] = posed.normal;
    }
    out.upload();
    return true;
}

}  // namespace engine
