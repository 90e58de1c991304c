#pragma once
// What one camera draws in a frame: the renderers it sees, grouped by what they share (mesh,
// extra streams, submesh, material, texture) so that each group is one instanced draw call.
// Opaque groups come first; blended ones follow, back to front. Skinned renderers group the same
// way (a group is skinned or not), each instance naming its renderer's run of matrices in the
// list's palette.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer;

/// Which program draws a group.
enum class DrawProgram : std::uint8_t { lit, unlit, sprite };

/// One drawn copy: where it stands and its tint (white but for sprites).
struct DrawInstance {
    Mat4 model;               ///< local to world (identity for skinned copies: the palette is in world space)
    Color tint;               ///< multiplies the material colour
    float paletteFirst = 0;   ///< skinned: its first matrix in DrawList::palette
    float paletteBones = 0;   ///< skinned: its bones (the palette run holds one more, its own matrix)
    float receivesShadows = 1;  ///< 1: the sun's shadow falls on it, 0: never shadowed
};

struct DrawGroup {
    std::shared_ptr<Mesh> mesh;          ///< topology, and the streams not overlaid
    std::shared_ptr<Mesh> streams;       ///< positions, colours and set 2 laid over the mesh, or null
    const Material* material = nullptr;  ///< colours; never null
    std::shared_ptr<Texture> texture;    ///< sprites; null: white
    int submesh = 0;                     ///< triangle list of the mesh
    DrawProgram program = DrawProgram::lit;  ///< how it is shaded
    bool blended = false;                ///< alpha blended, no depth writes
    bool skinned = false;                ///< drawn by the skinned variant of the program
    std::uint32_t firstInstance = 0;     ///< into DrawList::instances
    std::uint32_t instanceCount = 0;     ///< copies drawn
};

struct DrawList {
    std::vector<DrawGroup> groups;        ///< opaque first, then blended back to front
    std::vector<DrawInstance> instances;  ///< every group's copies, group after group
    std::vector<Renderer*> dynamic;       ///< particle systems and trails seen, drawn after the groups
    std::vector<Mat4> palette;            ///< skinned renderers' palettes, one run each (see Skinning.h)
    int visible = 0;                      ///< renderers the camera sees

    void clear() {
        groups.clear();
        instances.clear();
        palette.clear();
        dynamic.clear();
        visible = 0;
    }
};

}  // namespace engine
