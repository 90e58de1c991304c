#pragma once
// Device copies of meshes (private to the renderer). A copy is made the first time a mesh is
// drawn and remade when its version changes; copies of meshes that are gone are freed by
// sweep(). A mesh drawn with additional vertex streams is a copy of its own.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

/// One mesh on the device: an interleaved vertex buffer of the streams it has, one index buffer
/// holding every submesh, and a vertex array whose attributes 5-10 read the instance buffer.
/// A skinned mesh adds its bone indices (attribute 11, as floats) and weights (12). A flat-shaded
/// mesh (every face's normals along the face) is stored without normals, each set of equal
/// vertices once, and lit by the flat programs.
struct GlMesh {
    /// A submesh's place in the index buffer.
    struct Range {
        std::uint32_t first = 0;  ///< first index
        std::uint32_t count = 0;  ///< indices (0: it draws nothing)
    };
    unsigned vao = 0;            ///< vertex array
    unsigned vertexBuffer = 0;   ///< interleaved streams
    unsigned indexBuffer = 0;    ///< every submesh's triangles
    bool hasNormals = false;     ///< attribute 1 is an array (else a constant)
    bool hasColors = false;      ///< attribute 2 is an array (else white)
    bool hasUv = false;          ///< attribute 3 is an array (else zero)
    bool hasUv2 = false;         ///< attribute 4 is an array (else the material's specular colour)
    bool hasSkin = false;        ///< attributes 11 and 12 are arrays (else no weight: drawn at the renderer)
    bool flat = false;           ///< flat-shaded: stored without normals, corners shared; lit by the flat programs
    std::vector<Range> submeshes;  ///< in the mesh's order
};

class GlMeshCache {
public:
    /// The device copy of `mesh` with `streams` laid over it (or null), up to date; null when
    /// the mesh has nothing to draw.
    const GlMesh* get(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Mesh>& streams, unsigned instanceBuffer);
    /// Frees the copies of meshes that no longer exist.
    void sweep();
    /// Frees every copy (the context must still be current).
    void release();

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;          ///< the topology it was made from
        std::weak_ptr<Mesh> streams;       ///< the streams laid over, or empty
        std::uint64_t meshVersion = 0;     ///< mesh->version() when made
        std::uint64_t streamsVersion = 0;  ///< streams->version() when made
        GlMesh gl;                         ///< the device objects
    };
    using Key = std::pair<const Mesh*, const Mesh*>;

    void upload(const Mesh& mesh, const Mesh* streams, Entry& entry, unsigned instanceBuffer);
    static void free(GlMesh& gl);

    std::map<Key, Entry> entries_;   ///< by (mesh, streams)
    std::vector<float> scratch_;     ///< interleaved vertices while uploading
    std::vector<std::uint32_t> indexScratch_;  ///< every submesh's indices while uploading
    std::vector<float> weldScratch_;           ///< a flat mesh's shared vertices while uploading
    std::vector<float> keyScratch_;            ///< each vertex without its normal, while welding
    std::vector<std::uint32_t> remapScratch_;  ///< a flat mesh's vertex → its shared vertex
};

}  // namespace engine
