#pragma once
// A mesh: vertex streams and one triangle list per submesh, kept on the CPU and uploaded to the
// graphics device on request. Shared by reference (std::shared_ptr<Mesh>); a copy is a full copy
// (streams, submeshes, skin data).
//
// As content, a mesh is a data asset {"type": "Mesh", "vertices": [[x,y,z],...], "normals": ...,
// "colors": ..., "uv": ..., "submeshes": [[i, j, k, ...], ...]}.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/render/Bounds.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

/// Up to four bones per vertex.
struct BoneWeight {
    int bone[4] = {0, 0, 0, 0};             ///< indices into the renderer's bones
    float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};  ///< summing to 1
};

class Mesh : public DataAsset {
public:
    std::string name;                              ///< shown in the log and stats
    std::vector<Vec3> vertices;                    ///< positions
    std::vector<Vec3> normals;                     ///< per vertex, or empty
    std::vector<Color> colors;                     ///< vertex colours, or empty
    std::vector<Vec2> uv;                          ///< texture-coordinate set 0, or empty
    std::vector<Vec4> uv2;                         ///< texture-coordinate set 2 (four components), or empty
    std::vector<std::vector<std::uint32_t>> submeshes;  ///< triangle index lists
    std::vector<BoneWeight> boneWeights;           ///< per vertex for skinned meshes, or empty
    std::vector<Mat4> bindPoses;                   ///< per bone, for skinned meshes

    static void describe(Fields<Mesh>& f);

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    const std::vector<std::uint32_t>& triangles(int submesh) const { return submeshes.at(static_cast<std::size_t>(submesh)); }

    /// A full copy, not yet uploaded.
    std::shared_ptr<Mesh> copy() const;
    /// Recomputes the bounds (and the skinned ones) and marks the device copy stale; the CPU
    /// data stays readable. Call it after changing any stream, the weights or the bind poses.
    void upload();
    /// Bumped by upload(): the renderer refreshes its device buffers when it changes.
    std::uint64_t version() const { return version_; }
    const Bounds& bounds() const { return bounds_; }
    /// Whether the mesh is drawn skinned: one bone weight per vertex (as of the last upload).
    bool isSkinned() const { return !vertices.empty() && boneWeights.size() == vertices.size(); }
    /// Per bone index the weights name, the local box of the vertices that bone moves (weight
    /// above 0), or none when no vertex names it; as of the last upload. Skinned bounds are the
    /// boxes each moved by its bone's skin matrix, since a blended vertex lies within the box
    /// around its bones' moves of it.
    const std::vector<std::optional<Bounds>>& boneBounds() const { return boneBounds_; }
    /// The local box of the vertices that may fall back to the renderer's own matrix (no weight
    /// above 0 on a bone index from 0), or none; as of the last upload.
    const std::optional<Bounds>& unweightedBounds() const { return unweightedBounds_; }
    /// Fills normals from the triangles (smooth).
    void recalculateNormals();

    /// Drops streams and triangle lists that do not fit the vertices (logged), then uploads.
    void loaded() override;

private:
    std::uint64_t version_ = 0;  ///< device copy generation
    Bounds bounds_;              ///< local bounds at the last upload
    std::vector<std::optional<Bounds>> boneBounds_;  ///< see boneBounds()
    std::optional<Bounds> unweightedBounds_;         ///< see unweightedBounds()
};

}  // namespace engine
