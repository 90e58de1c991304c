// Nodes (the object tree) and skins of a glTF file.

#include <cmath>
#include <limits>

#include "engine/model/GltfParts.h"
#include "engine/model/ModelMirror.h"

namespace engine {
namespace {

/// How deep the node tree may go (our rigs go 7 deep).
constexpr int kMaxNodeDepth = 256;
/// Vertices a file may add by skinning one mesh with several skins (each skin gets a copy), so
/// a small file cannot make gigabytes of copies.
constexpr std::size_t kMaxCopiedVertices = std::size_t{1} << 21;

/// Finite in single precision: a bigger double does not convert to float.
bool finite(const std::vector<double>& values) {
    // A double such as 1e39 passes isfinite but lies above the float limit of about 3.4e38, so
    // both tests are needed. An empty list passes, which is why callers check the size too.
    for (double v : values) {
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    }
    return true;
}

/// A unit quaternion from a rotation matrix given by its three unit columns.
Quat fromColumns(const Vec3& x, const Vec3& y, const Vec3& z) {
    // For a rotation, trace + 1 is four times w squared, so s is 4w here and four times x, y or z
    // in the other branches. Picking the branch by the signs and sizes of the diagonal keeps s
    // well away from zero. Identity has trace 3, giving s = 4 and w = 1; a half turn about Y has
    // trace -1, takes the y branch with s = 4 and gets y = 1.
    const float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    // Removes rounding error, and the error left by columns that are not quite perpendicular.
    return normalized(q);
}

/// Splits a node's matrix (glTF space) into translation, rotation and scale.
void decompose(const std::vector<double>& m, Vec3& t, Quat& r, Vec3& s) {
    // The matrix is column-major: column c starts at element c * 4, so the translation is elements
    // 12 to 14. The bottom row is not read.
    auto col = [&](int c) {
        return Vec3{static_cast<float>(m[static_cast<std::size_t>(c * 4)]), static_cast<float>(m[static_cast<std::size_t>(c * 4 + 1)]),
                    static_cast<float>(m[static_cast<std::size_t>(c * 4 + 2)])};
    };
    Vec3 x = col(0), y = col(1), z = col(2);
    t = col(3);
    s = {length(x), length(y), length(z)};
    // A negative determinant means the matrix mirrors, which no quaternion can express, so the
    // flip goes into the X scale. For diag(1, -2, 3) the scale becomes (-1, 2, 3), and dividing
    // the columns by it leaves a half turn about Z.
    if (dot(cross(x, y), z) < 0.0f) s.x = -s.x;
    // A zero-length column has no direction and dividing by its length would spoil the rotation,
    // so the rotation is dropped while translation and scale are kept.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) {
        r = Quat::identity();
        return;
    }
    r = fromColumns(x / s.x, y / s.y, z / s.z);
}

}  // namespace

// Works in passes over the nodes: local poses and indices, then parent links, then a depth check,
// then the roots. Mesh indices are checked against out.meshes, so readMeshes must have run before.
void readNodes(const GltfAccessors& in, Model& out) {
    const auto& nodes = in.gltf().nodes;
    const int count = static_cast<int>(nodes.size());
    out.nodes.resize(nodes.size());
    for (int i = 0; i < count; ++i) {
        const tinygltf::Node& g = nodes[static_cast<std::size_t>(i)];
        ModelNode& n = out.nodes[static_cast<std::size_t>(i)];
        n.name = g.name.empty() ? "Node " + std::to_string(i) : g.name;
        const std::string what = "node \"" + n.name + "\"";
        Vec3 t{0, 0, 0};
        Quat r = Quat::identity();
        Vec3 s{1, 1, 1};
        // A matrix takes precedence: translation, rotation and scale are not looked at when one is
        // given. Parts that are absent keep the identity values set above.
        if (!g.matrix.empty()) {
            if (g.matrix.size() != 16 || !finite(g.matrix)) in.fail(what + ": matrix needs 16 finite numbers");
            decompose(g.matrix, t, r, s);
        } else {
            if (!g.translation.empty()) {
                if (g.translation.size() != 3 || !finite(g.translation)) in.fail(what + ": translation needs 3 finite numbers");
                t = {static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]), static_cast<float>(g.translation[2])};
            }
            if (!g.rotation.empty()) {
                if (g.rotation.size() != 4 || !finite(g.rotation)) in.fail(what + ": rotation needs 4 finite numbers");
                r = {static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]),
                     static_cast<float>(g.rotation[3])};
                // The limit applies to the squared length, so a quaternion shorter than about 1e-6
                // is refused before normalizing would divide by almost nothing.
                if (!(dot(r, r) > 1e-12f)) in.fail(what + ": rotation is a zero quaternion");
                r = normalized(r);
            }
            if (!g.scale.empty()) {
                if (g.scale.size() != 3 || !finite(g.scale)) in.fail(what + ": scale needs 3 finite numbers");
                s = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]), static_cast<float>(g.scale[2])};
            }
        }
        // One infinite or NaN term makes the whole sum non-finite, so a single test covers all
        // six. Finite inputs can still get here as infinity, as when a matrix column's length
        // overflows.
        if (!std::isfinite(t.x + t.y + t.z + s.x + s.y + s.z)) in.fail(what + ": its transform is not finite in single precision");
        n.position = mirror::point(t);
        n.rotation = mirror::rotation(r);
        n.scale = s;
        // -1 means no mesh. Later code indexes out.meshes with this value unchecked, so the range
        // must hold from here on.
        if (g.mesh < -1 || g.mesh >= static_cast<int>(out.meshes.size())) in.fail(what + ": mesh " + std::to_string(g.mesh) + " does not exist");
        if (g.skin < -1 || g.skin >= static_cast<int>(in.gltf().skins.size())) {
            in.fail(what + ": skin " + std::to_string(g.skin) + " does not exist");
        }
        n.mesh = g.mesh;
        n.skin = g.skin;
    }
    // Links need a pass of their own because a child may come later in the file than its parent;
    // by now each node also has the name that the messages use.
    for (int i = 0; i < count; ++i) {
        for (int c : nodes[static_cast<std::size_t>(i)].children) {
            ModelNode& parent = out.nodes[static_cast<std::size_t>(i)];
            if (c < 0 || c >= count) in.fail("node \"" + parent.name + "\": child " + std::to_string(c) + " does not exist");
            ModelNode& child = out.nodes[static_cast<std::size_t>(c)];
            // A parent already set also catches a child listed twice by the same node. A node that
            // lists itself may have no parent yet, so the message then uses its own name instead
            // of indexing with -1.
            if (child.parent >= 0 || c == i) {
                in.fail("node \"" + child.name + "\" is a child of both \"" + (c == i ? parent.name : out.nodes[static_cast<std::size_t>(child.parent)].name) +
                        "\" and \"" + parent.name + "\"");
            }
            child.parent = i;
            parent.children.push_back(c);
        }
    }
    // With one parent each, a cycle is a walk up that never reaches a root. The walk stops at
    // the deepest tree allowed too: the objects made from it are built and destroyed by
    // recursion, and a long chain would make this walk itself quadratic.
    for (int i = 0; i < count; ++i) {
        int steps = 0;
        for (int at = out.nodes[static_cast<std::size_t>(i)].parent; at >= 0; at = out.nodes[static_cast<std::size_t>(at)].parent) {
            // Without a cycle a walk takes at most count - 1 steps, so going past count proves
            // one: three nodes in a ring are refused at step 4. In files of more than 256 nodes
            // the depth limit below is hit first.
            if (++steps > count) in.fail("node \"" + out.nodes[static_cast<std::size_t>(i)].name + "\" is in a cycle of nodes");
            if (steps > kMaxNodeDepth) {
                in.fail("node \"" + out.nodes[static_cast<std::size_t>(i)].name + "\" is more than " + std::to_string(kMaxNodeDepth) +
                        " levels deep in the node tree");
            }
        }
    }
    const auto& scenes = in.gltf().scenes;
    // Without a default scene the first one is used. Without any scene, -1 makes every parentless
    // node a root.
    const int scene = in.gltf().defaultScene >= 0 ? in.gltf().defaultScene : (scenes.empty() ? -1 : 0);
    if (scene >= static_cast<int>(scenes.size())) in.fail("scene " + std::to_string(scene) + " does not exist");
    if (scene < 0) {
        for (int i = 0; i < count; ++i) {
            if (out.nodes[static_cast<std::size_t>(i)].parent < 0) out.roots.push_back(i);
        }
        return;
    }
    // Only the nodes listed here become roots; a node that none of them leads to stays in
    // out.nodes but gets no object.
    for (int r : scenes[static_cast<std::size_t>(scene)].nodes) {
        if (r < 0 || r >= count) in.fail("scene " + std::to_string(scene) + ": node " + std::to_string(r) + " does not exist");
        const ModelNode& n = out.nodes[static_cast<std::size_t>(r)];
        // buildNode makes a subtree for each root, so a root that is also a child, or is listed
        // twice, would be built twice and its slot in the list of made objects overwritten.
        if (n.parent >= 0) in.fail("scene " + std::to_string(scene) + ": root \"" + n.name + "\" is a child of another node");
        for (int seen : out.roots) {
            if (seen == r) in.fail("scene " + std::to_string(scene) + ": root \"" + n.name + "\" is listed twice");
        }
        out.roots.push_back(r);
    }
}

// First reads every skin, then binds skins to meshes. It needs the parent links from readNodes and
// the vertex weights from readMeshes, and it may append to out.meshes and redirect nodes to the
// new entries.
void readSkins(const GltfAccessors& in, Model& out) {
    const auto& skins = in.gltf().skins;
    const int nodeCount = static_cast<int>(out.nodes.size());
    // Held by skin index until the second half, because bind poses are stored on the mesh and not
    // on ModelSkin.
    std::vector<std::vector<Mat4>> bindPoses(skins.size());
    for (std::size_t k = 0; k < skins.size(); ++k) {
        const tinygltf::Skin& g = skins[k];
        ModelSkin skin;
        skin.name = g.name.empty() ? "Skin " + std::to_string(k) : g.name;
        const std::string what = "skin \"" + skin.name + "\"";
        if (g.joints.empty()) in.fail(what + ": has no joints");
        for (int j : g.joints) {
            if (j < 0 || j >= nodeCount) in.fail(what + ": joint node " + std::to_string(j) + " does not exist");
            skin.joints.push_back(j);
        }
        std::vector<Mat4>& poses = bindPoses[k];
        if (g.inverseBindMatrices >= 0) {
            const std::vector<float> m = in.floats(g.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, what + " inverseBindMatrices");
            // Each matrix is 16 floats, and matrix j belongs to joint j, so the counts must agree.
            if (m.size() / 16 != skin.joints.size()) {
                in.fail(what + ": has " + std::to_string(m.size() / 16) + " inverse bind matrices for " + std::to_string(skin.joints.size()) +
                        " joints");
            }
            // Mirrored like the node poses; otherwise the bind poses and the joints would be in
            // different spaces.
            for (std::size_t j = 0; j < skin.joints.size(); ++j) poses.push_back(mirror::matrix(Mat4::fromColumnMajor(&m[j * 16])));
        } else {
            poses.assign(skin.joints.size(), Mat4::identity());
        }
        if (g.skeleton >= nodeCount || g.skeleton < -1) in.fail(what + ": skeleton node " + std::to_string(g.skeleton) + " does not exist");
        skin.rootBone = g.skeleton;
        // Without a "skeleton", the first joint whose parent is not a joint of this skin becomes
        // the root bone. With joints 5 and 4, where 5 is a child of 4 and 4 a child of 2, joint 5
        // is passed over and 4 is chosen. A parentless joint has parent -1, which matches no
        // joint, so it qualifies too.
        for (std::size_t j = 0; j < skin.joints.size() && skin.rootBone < 0; ++j) {
            const int parent = out.nodes[static_cast<std::size_t>(skin.joints[j])].parent;
            bool parentIsJoint = false;
            for (int other : skin.joints) parentIsJoint = parentIsJoint || other == parent;
            if (!parentIsJoint) skin.rootBone = skin.joints[j];
        }
        out.skins.push_back(std::move(skin));
    }
    // A skinned node's mesh takes its skin's bind poses; a mesh shared by two skins is copied.
    std::vector<int> boundTo(out.meshes.size(), -1);
    std::size_t copiedVertices = 0;
    for (ModelNode& n : out.nodes) {
        if (n.mesh < 0 || n.skin < 0) continue;
        const ModelSkin& skin = out.skins[static_cast<std::size_t>(n.skin)];
        const Mesh& mesh = *out.meshes[static_cast<std::size_t>(n.mesh)].mesh;
        // Bone numbers index the skin's joint list, not the nodes. The check runs for each skinned
        // node, before the early exit below, because the same mesh may fit one skin and exceed a
        // shorter one.
        for (std::size_t v = 0; v < mesh.boneWeights.size(); ++v) {
            for (int b : mesh.boneWeights[v].bone) {
                if (b < 0 || b >= static_cast<int>(skin.joints.size())) {
                    in.fail("mesh \"" + mesh.name + "\": vertex " + std::to_string(v) + " names joint " + std::to_string(b) + " but " +
                            "skin \"" + skin.name + "\" has " + std::to_string(skin.joints.size()) + " joints");
                }
            }
        }
        const int bound = boundTo[static_cast<std::size_t>(n.mesh)];
        // The mesh already carries this skin's bind poses, so the nodes can share it.
        if (bound == n.skin) continue;
        if (bound >= 0) {
            copiedVertices += mesh.vertices.size();
            // The total runs over the whole file and is tested before the copy is made. Exactly
            // 2097152 vertices still pass.
            if (copiedVertices > kMaxCopiedVertices) {
                in.fail("mesh \"" + mesh.name + "\": its copies for more skins come to more than " + std::to_string(kMaxCopiedVertices) +
                        " vertices");
            }
            // Writing other bind poses to the shared mesh would break the node that bound it
            // first, so this node gets a separate Mesh. The materials stay shared.
            ModelMesh copy = out.meshes[static_cast<std::size_t>(n.mesh)];
            copy.mesh = copy.mesh->copy();
            copy.mesh->upload();
            // The index is taken before push_back so that it names the new entry, and boundTo
            // grows along with out.meshes to keep one slot per mesh.
            n.mesh = static_cast<int>(out.meshes.size());
            out.meshes.push_back(std::move(copy));
            boundTo.push_back(n.skin);
        } else {
            boundTo[static_cast<std::size_t>(n.mesh)] = n.skin;
        }
        // n.mesh may now name the copy, and push_back may have moved the entries, so the mesh is
        // looked up again.
        out.meshes[static_cast<std::size_t>(n.mesh)].mesh->bindPoses = bindPoses[static_cast<std::size_t>(n.skin)];
    }
}

}  // namespace engine
