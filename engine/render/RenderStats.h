#pragma once
// What the last frame drew.

namespace engine {

struct RenderStats {
    int renderers = 0;       ///< enabled renderers considered
    int visible = 0;         ///< renderers seen by some camera
    int drawCalls = 0;       ///< draws of groups (the sun's depth map's too), dynamic geometry and screen batches (a group a software rasteriser gets in runs counts once; the sky is not counted)
    int triangles = 0;       ///< triangles submitted
    int shadowTriangles = 0; ///< triangles of the sun's depth maps in force (drawn this frame or kept from an earlier one)
    int shadowMapsKept = 0;  ///< base cameras whose sun's map was kept from an earlier frame (nothing in it moved)
    double frameMs = 0.0;    ///< real milliseconds of the last frame (set by the backend)
};

}  // namespace engine
