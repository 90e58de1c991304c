#pragma once
// Per-element draw settings: an alpha multiplier for the graphic on the same object.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class CanvasRenderer : public Component {
public:
    float alpha = 1.0f;  ///< multiplies the graphic's alpha (0 hides it; hits are unaffected)

    static void describe(Fields<CanvasRenderer>& f) { f.add("alpha", &CanvasRenderer::alpha); }

    float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }
};

}  // namespace engine
