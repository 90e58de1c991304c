#pragma once
// Render-pipeline settings of one camera: whether it draws as a base camera or only as an
// overlay through a base camera's stack, and (for a base camera) the overlays drawn over it.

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

    static void describe(Fields<CameraData>& f) {
        f.add("renderType", &CameraData::renderType);
        f.add("cameraStack", &CameraData::cameraStack);
    }
};

}  // namespace engine
