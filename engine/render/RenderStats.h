#pragma once
// What the last frame drew.

namespace engine {

struct RenderStats {
    int renderers = 0;       ///< enabled renderers considered
    int visible = 0;         ///< renderers seen by some camera
    int drawCalls = 0;       ///< device draw calls
    int triangles = 0;       ///< triangles submitted
    double frameMs = 0.0;    ///< real milliseconds of the last frame (set by the backend)
};

}  // namespace engine
