#pragma once
// An invisible touch area: a UI graphic that draws nothing and never asks to be rebuilt, but
// still takes pointer hits (raycastTarget stays as authored).

#include "engine/scene/Fields.h"
#include "engine/ui/Graphic.h"

namespace Pellmar::Runtime::InterfaceSystem {

class NonDrawingGraphic final : public engine::Graphic {
public:
    static void describe(engine::Fields<NonDrawingGraphic>& f) { f.inherit<engine::Graphic>(); }

    void setVerticesDirty() override {}
    void setMaterialDirty() override {}
    void buildMesh(engine::Batch2D&, const engine::Rect&, float) const override {}
};

}  // namespace Pellmar::Runtime::InterfaceSystem
