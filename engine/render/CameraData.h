#pragma once
// Render-pipeline settings of one camera: whether it draws as a base camera or only as an
// overlay through a base camera's stack, and (for a base camera) the overlays drawn over it.
// An overlay with overScreen on is culled at its place in the stack but drawn after the screen
// layers (the UI), straight onto the picture at full resolution with one sample a pixel, the
// picture's own depth (cleared) and no shadows from the sun: effects that must show over a
// window (the result's confetti).
// A base camera ignores overScreen.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace engine {

enum class CameraRenderType { Base = 0, Overlay = 1 };

template <>
struct EnumNames<CameraRenderType> {
    static constexpr std::array<std::pair<CameraRenderType, std::string_view>, 2> entries{
        {{CameraRenderType::Base, "Base"}, {CameraRenderType::Overlay, "Overlay"}}};
};

class CameraData : public Component {
public:
    CameraRenderType renderType = CameraRenderType::Base;  ///< base or overlay
    std::vector<Ref<Camera>> cameraStack;                   ///< overlays drawn over a base camera, in order
    bool overScreen = false;                                ///< an overlay drawn over the screen layers (see above)

    static void describe(Fields<CameraData>& f) {
        f.add("renderType", &CameraData::renderType);
        f.add("cameraStack", &CameraData::cameraStack);
        f.add("overScreen", &CameraData::overScreen);
    }
};

}  // namespace engine
