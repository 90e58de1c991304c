#pragma once
// The skinning maths, on the CPU: the palette the device draws a skinned renderer with, the
// bounds that follow its bones, and the reference that poses a mesh vertex by vertex the way the
// skinned shaders do (for tests and tools; drawing never calls it).
//
// The formula (the skinned vertex shader in GlShaders.cpp is the same, line for line):
//  - The palette of a renderer with B bones holds B + 1 matrices: entry b is bone b's world
//    matrix × the mesh's bind pose b (mesh space at the bind pose to where the bone is now), or
//    the renderer's own world matrix when that bone is unset or gone or the mesh has no bind pose
//    for it; entry B is the renderer's own world matrix.
//  - A vertex's skin matrix S = Σ w_k · palette[i_k] / Σ w_k over its four (index, weight) pairs
//    whose weight is above 0 and whose index is from 0 to B − 1. With no such pair, S is
//    palette[B] (the vertex stays with the renderer).
//  - Position: S · p (as a point). Normal: each column axis a of S's 3 × 3 part contributes
//    a · n_a / |a|² (the inverse transpose when the axes are at right angles), then normalised.
//  - Only the first three rows of S matter (the palette is affine), so the device keeps three
//    rows per matrix.

#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

class DrawnPoses;
class SkinnedMeshRenderer;

/// The renderer's palette (see above) into `out`: from where the transforms stand, or from
/// where `drawn` draws them this frame when given. Empty when the renderer has no mesh.
void skinPalette(const SkinnedMeshRenderer& renderer, const DrawnPoses* drawn, std::vector<Mat4>& out);

/// The world box of a skinned mesh posed by `palette` (of `palette.size() − 1` bones), from its
/// per-bone boxes: no vertex is skinned. A bone index the palette lacks counts its box at the
/// renderer's own matrix, where those vertices may fall.
Bounds skinnedBounds(const Mesh& mesh, const std::vector<Mat4>& palette);

/// One vertex posed by the formula above.
struct SkinnedVertex {
    Vec3 position;  ///< world space
    Vec3 normal;    ///< world space, unit (zero when the given normal is zero)
};
SkinnedVertex skinVertex(const std::vector<Mat4>& palette, const BoneWeight& weights, const Vec3& position,
                         const Vec3& normal);

/// The reference: the renderer's mesh posed by its bones where the transforms stand, into
/// `out` (world space, same topology and streams), uploaded. False, leaving `out` alone, when
/// the mesh is not skinned (it draws rigid at the renderer's transform).
bool skinMesh(const SkinnedMeshRenderer& renderer, Mesh& out);

}  // namespace engine
