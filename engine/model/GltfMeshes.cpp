// Meshes and materials of a glTF file: one engine Mesh per glTF mesh, one submesh per primitive.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "engine/model/GltfParts.h"
#include "engine/model/ModelMirror.h"

namespace engine {
namespace {

/// Engine materials by (glTF material, has vertex colours): a primitive with COLOR_0 draws its
/// material with the "VertexColor" shader.
class MaterialTable {
public:
    // Keeps references only, so the table must not outlive the reader or the model; readMeshes()
    // makes one per call, which lets all meshes share materials.
    MaterialTable(const GltfAccessors& in, Model& out) : in_(in), out_(out) {}

    std::shared_ptr<Material> get(int index, bool vertexColor, const std::string& what) {
        const auto& list = in_.gltf().materials;
        // -1 is a valid index: the primitive names no material and gets one called "default".
        if (index < -1 || index >= static_cast<int>(list.size())) {
            in_.fail(what + ": material " + std::to_string(index) + " does not exist");
        }
        // One glTF material used both with and without vertex colours gives two engine materials,
        // as their shaders differ; both carry the same source name.
        auto key = std::make_pair(index, vertexColor);
        if (auto it = made_.find(key); it != made_.end()) return it->second;
        auto m = std::make_shared<Material>();
        m->shader = vertexColor ? "VertexColor" : "Lit";
        std::string name = "default";
        if (index >= 0) {
            const tinygltf::Material& g = list[static_cast<std::size_t>(index)];
            name = g.name.empty() ? "material " + std::to_string(index) : g.name;
            const std::vector<double>& f = g.pbrMetallicRoughness.baseColorFactor;
            if (f.size() != 4) in_.fail("material \"" + name + "\": baseColorFactor needs four numbers");
            for (double v : f) {
                // The second test catches finite doubles such as 1e300 that do not fit in a float.
                if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
                    in_.fail("material \"" + name + "\": baseColorFactor is not finite");
                }
            }
            m->color = Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3]));
            // "MASK" and "OPAQUE" both count as not transparent.
            m->transparent = g.alphaMode == "BLEND";
        }
        m->setSource(out_.source() + "#material/" + name);
        m->loaded();
        made_[key] = m;
        // Materials are listed in order of first use, not in glTF order, and those no primitive
        // uses are left out.
        out_.materials.push_back(m);
        return m;
    }

private:
    const GltfAccessors& in_;                                        ///< the file
    Model& out_;                                                     ///< gets every material made
    std::map<std::pair<int, bool>, std::shared_ptr<Material>> made_; ///< by glTF index and vertex colours
};

// Gives the accessor index of a named attribute, or -1 when the primitive lacks it.
int attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

/// The streams one primitive adds to its mesh.
void readPrimitive(const GltfAccessors& in, const tinygltf::Primitive& p, const std::string& what, Mesh& mesh, bool wantNormals,
                   bool wantColors, bool wantUv, bool wantUv2, bool wantWeights) {
    // The parser leaves mode at -1 when it is not set, and the glTF default is a triangle list.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
        in.fail(what + ": only triangle lists are supported (mode " + std::to_string(p.mode) + ")");
    }
    const int position = attribute(p, "POSITION");
    if (position < 0) in.fail(what + ": has no POSITION");
    const std::vector<float> pos = in.floats(position, {TINYGLTF_TYPE_VEC3}, what + " POSITION");
    const std::size_t n = pos.size() / 3;
    // Vertices already added by earlier primitives; this primitive's indices are shifted by it
    // below.
    const std::size_t base = mesh.vertices.size();
    // Keeps every shifted index within 32 bits, which the casts below depend on.
    if (base + n > UINT32_MAX) in.fail(what + ": too many vertices");
    for (std::size_t v = 0; v < n; ++v) mesh.vertices.push_back(mirror::point({pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]}));

    // Returns an empty vector for a missing attribute, which the loops below take as a cue to fill
    // in defaults. The count must equal that of POSITION, or those loops would read past the end.
    auto stream = [&](const char* name, std::initializer_list<int> types, bool normalized) -> std::vector<float> {
        const int index = attribute(p, name);
        if (index < 0) return {};
        if (in.count(index, what + " " + name) != n) {
            in.fail(what + " " + name + ": has " + std::to_string(in.count(index, what)) + " elements for " + std::to_string(n) + " vertices");
        }
        return in.floats(index, types, what + " " + name, normalized);
    };
    // The want flags are set when any primitive of the mesh has the stream, so each wanted stream
    // gets exactly n entries here and stays as long as mesh.vertices.
    if (wantNormals) {
        const std::vector<float> s = stream("NORMAL", {TINYGLTF_TYPE_VEC3}, false);
        for (std::size_t v = 0; v < n; ++v) {
            mesh.normals.push_back(s.empty() ? Vec3{0, 1, 0} : mirror::point({s[v * 3], s[v * 3 + 1], s[v * 3 + 2]}));
        }
    }
    if (wantColors) {
        const std::vector<float> s = stream("COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true);
        const int k = s.empty() ? 0 : in.components(attribute(p, "COLOR_0"), what);
        for (std::size_t v = 0; v < n; ++v) {
            if (s.empty()) {
                mesh.colors.push_back(Color::white());
            } else {
                // k is 3 or 4 floats per colour, so vertex 2 starts at 6 or 8; a colour without
                // alpha becomes opaque.
                const float* c = &s[v * static_cast<std::size_t>(k)];
                mesh.colors.emplace_back(c[0], c[1], c[2], k == 4 ? c[3] : 1.0f);
            }
        }
    }
    if (wantUv) {
        const std::vector<float> s = stream("TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, true);
        for (std::size_t v = 0; v < n; ++v) mesh.uv.push_back(s.empty() ? Vec2{0, 0} : Vec2{s[v * 2], s[v * 2 + 1]});
    }
    if (wantUv2) {
        const std::vector<float> s = stream("_UV2", {TINYGLTF_TYPE_VEC4}, false);
        for (std::size_t v = 0; v < n; ++v) {
            mesh.uv2.push_back(s.empty() ? Vec4{0, 0, 0, 0} : Vec4{s[v * 4], s[v * 4 + 1], s[v * 4 + 2], s[v * 4 + 3]});
        }
    }
    if (wantWeights) {
        const int joints = attribute(p, "JOINTS_0");
        const int weights = attribute(p, "WEIGHTS_0");
        // Readers below index both arrays together, so one without the other is refused.
        if ((joints < 0) != (weights < 0)) in.fail(what + ": JOINTS_0 and WEIGHTS_0 come together");
        // No skin can use more joints than this (the skins check each vertex against their own).
        std::size_t mostJoints = in.gltf().nodes.size();
        // The node count is the starting limit, raised if a skin lists more joints: 10 nodes and a
        // skin of 12 joints give 12.
        for (const tinygltf::Skin& skin : in.gltf().skins) mostJoints = std::max(mostJoints, skin.joints.size());
        std::vector<std::uint32_t> j;
        if (joints >= 0) {
            if (in.count(joints, what + " JOINTS_0") != n) in.fail(what + " JOINTS_0: has a different count than POSITION");
            j = in.uints(joints, TINYGLTF_TYPE_VEC4, what + " JOINTS_0");
        }
        const std::vector<float> w = stream("WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, true);
        for (std::size_t v = 0; v < n; ++v) {
            BoneWeight bw;
            if (!w.empty()) {
                float sum = 0.0f;
                for (int i = 0; i < 4; ++i) {
                    const float x = w[v * 4 + static_cast<std::size_t>(i)];
                    if (x < 0.0f) in.fail(what + " WEIGHTS_0: vertex " + std::to_string(v) + " has a negative weight");
                    sum += x;
                }
                // The sum is the divisor below, so it must be above zero.
                if (!(sum > 0.0f)) in.fail(what + " WEIGHTS_0: vertex " + std::to_string(v) + " has weights that are all zero");
                for (int i = 0; i < 4; ++i) {
                    // Scales the four weights to add up to 1: weights of 0.5, 0.5, 0.5 and 0.5 sum
                    // to 2 and become 0.25 each.
                    bw.weight[i] = w[v * 4 + static_cast<std::size_t>(i)] / sum;
                    const std::uint32_t joint = j[v * 4 + static_cast<std::size_t>(i)];
                    // An unused slot names no joint; a used one a joint a skin could have (the
                    // mesh's bounds keep one box per bone, so a wild index would be a wild allocation).
                    if (bw.weight[i] == 0.0f) continue;
                    if (joint >= mostJoints) {
                        in.fail(what + " JOINTS_0: vertex " + std::to_string(v) + " names joint " + std::to_string(joint) +
                                " but no skin of the file can have more than " + std::to_string(mostJoints) + " joints");
                    }
                    bw.bone[i] = static_cast<int>(joint);
                }
            }
            // Vertices of a primitive without weights get a default BoneWeight, to keep the stream
            // in step with the vertices.
            mesh.boneWeights.push_back(bw);
        }
    }

    std::vector<std::uint32_t> triangles;
    if (p.indices >= 0) {
        triangles = in.uints(p.indices, TINYGLTF_TYPE_SCALAR, what + " indices");
    } else {
        // Without indices the vertices are used in order, three to a triangle.
        triangles.resize(n);
        for (std::size_t v = 0; v < n; ++v) triangles[v] = static_cast<std::uint32_t>(v);
    }
    if (triangles.size() % 3 != 0) in.fail(what + ": " + std::to_string(triangles.size()) + " indices do not make whole triangles");
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Tested against this primitive's own count before the shift, so an index cannot reach a
        // neighbour's vertices. With base 100 and n 4, index 3 becomes 103, while 4 is refused.
        if (triangles[i] >= n) {
            in.fail(what + ": index " + std::to_string(triangles[i]) + " (at " + std::to_string(i) + ") is out of range of the " +
                    std::to_string(n) + " vertices");
        }
        triangles[i] += static_cast<std::uint32_t>(base);
    }
    // Mirroring the positions reverses the winding, so (0, 1, 2) becomes (0, 2, 1) to keep the
    // same side in front. The whole-triangle check above keeps t + 2 in range.
    for (std::size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);  // see ModelMirror.h
    mesh.submeshes.push_back(std::move(triangles));
}

}  // namespace

// Adds one ModelMesh per glTF mesh in the same order, so a glTF mesh index also fits the entries
// added to an empty out.meshes. For each mesh it first finds which streams are needed, then
// appends the primitives one after another into shared vertex arrays.
void readMeshes(const GltfAccessors& in, Model& out) {
    MaterialTable materials(in, out);
    const auto& meshes = in.gltf().meshes;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const tinygltf::Mesh& g = meshes[m];
        ModelMesh made;
        made.mesh = std::make_shared<Mesh>();
        Mesh& mesh = *made.mesh;
        mesh.name = g.name.empty() ? "Mesh " + std::to_string(m) : g.name;
        mesh.setSource(out.source() + "#mesh/" + mesh.name);
        if (g.primitives.empty()) in.fail("mesh \"" + mesh.name + "\": has no primitives");
        // A stream any primitive has is filled in for the others (normals up, colours white).
        bool normals = false, colors = false, uv = false, uv2 = false, weights = false;
        for (const auto& p : g.primitives) {
            normals = normals || attribute(p, "NORMAL") >= 0;
            colors = colors || attribute(p, "COLOR_0") >= 0;
            uv = uv || attribute(p, "TEXCOORD_0") >= 0;
            uv2 = uv2 || attribute(p, "_UV2") >= 0;
            // Either attribute sets the flag, so a primitive with only one of them reaches the
            // check in readPrimitive() that refuses it.
            weights = weights || attribute(p, "JOINTS_0") >= 0 || attribute(p, "WEIGHTS_0") >= 0;
        }
        for (std::size_t k = 0; k < g.primitives.size(); ++k) {
            const tinygltf::Primitive& p = g.primitives[k];
            const std::string what = "mesh \"" + mesh.name + "\" primitive " + std::to_string(k);
            readPrimitive(in, p, what, mesh, normals, colors, uv, uv2, weights);
            // Pushed once per primitive, so materials[k] belongs to submesh k. The flag looks at
            // this primitive alone: one whose colours were filled with white keeps the "Lit"
            // shader.
            made.materials.push_back(materials.get(p.material, attribute(p, "COLOR_0") >= 0, what));
        }
        // Comes after the last primitive, when all streams and submeshes are complete.
        mesh.upload();
        out.meshes.push_back(std::move(made));
    }
}

}  // namespace engine
